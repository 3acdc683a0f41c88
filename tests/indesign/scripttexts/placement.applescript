set pp to 3 --Document Page
set pf to POSIX file "/Volumes/Jobs/flyer.pdf"
set pfs to 2 --PDF Page
set x1 to "-3mm"
set y1 to "-3mm"
set w1 to "213mm"
set h1 to "300mm"
set xs to 100 --スケール横
set ys to 95.5 --スケール縦
set ofX to "0mm" --画像X移動
set ofY to "1.5mm" --画像Y移動
set ro to 90 --画像回転
{STROKE}
try
tell application "Adobe InDesign 2024"
activate
tell every PDF place preference
set page number to pfs as integer
{TRANSPARENT}
{CROP}
end tell
set page number of imported page attributes to pfs
set imported page crop of imported page attributes to crop bleed
set myDocument to active document
tell myDocument
tell layout window 1 of myDocument
set transform reference point to center anchor
end tell
tell view preferences of myDocument
set myruler_origin to ruler origin
set ruler origin to spread origin
end tell
{TARGET}
set myRectangle to make text frame with properties {geometric bounds:{y1, x1, h1, w1}, stroke weight: StWeight, stroke color:swatch StColor of myDocument, fill color:swatch "None" of myDocument}
tell myRectangle
place (pf as alias)
tell all graphics
set absolute rotation angle to ro
{FIT}
move by {ofX, ofY}
end tell
end tell
end tell
tell view preferences of myDocument
set ruler origin to myruler_origin
end tell
end tell
end tell
return "true"
on error
return "false"
end try
