set pp to 1 -- ページ
set x1 to "10mm" -- 横開始点
set y1 to "20mm" -- 縦開始点
set h1 to "25mm" -- 高さ
set w1 to "60mm" -- 幅
set comm to "表紙.pdf 1" -- テキストコメント
set fColor to "Black" -- Black OR Registration
set fSize to "10 pt" -- フォントサイズ
try
tell application "Adobe InDesign 2024"
activate
set myDocument to active document
tell myDocument
activate
tell page pp
set myTextFrame to make text frame with properties {stroke color:swatch "None" of myDocument, fill color:swatch "None" of myDocument}
tell myTextFrame
set geometric bounds to {y1, x1, h1, w1}
set locked to false
end tell
tell text frame preference 1 of myTextFrame
set vertical justification to center align
set ignore wrap to true
end tell
set myStory to parent story of myTextFrame
tell myStory
set contents of myTextFrame to comm
set point size to fSize --サイズ
set fill color to fColor --塗色
set justification to center align --センター
end tell
end tell
end tell
end tell
return "true"
on error
return "false"
end try
