try
set pp to 4
set w1 to "210mm"
set h1 to "297mm"
set nu to "3mm"
tell application "Adobe InDesign 2024"
activate
set myDocument to make document
tell myDocument
activate
tell master spread 1
tell margin preferences of pages
set top to 0
set left to 0
set bottom to 0
set right to 0
end tell
end tell
tell document preferences
{FACING}
set pages per document to pp as integer
set page width to w1
set page height to h1
set document bleed top offset to nu
set document bleed bottom offset to nu
set document bleed inside or left offset to nu
set document bleed outside or right offset to nu
end tell
end tell
end tell
return "true"
on error a number b from c partial result d to e
return "false"
end try
