try
set pp to {PP} --ページ数
set w1 to "148mm" --ドキュメントの横幅
set h1 to "210mm" --ドキュメントの縦幅
set toji to {TOJI} --見開き向き（0：左綴じ）
set nu to "3mm" --塗り足し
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
set pa to pp * 2 + 2
set facing pages to true --*
if toji = 0 then
set page binding to left to right
else
set page binding to right to left
end if
set pages per document to pa
set page width to w1
set page height to h1
set document bleed top offset to nu
set document bleed bottom offset to nu
set document bleed inside or left offset to nu
set document bleed outside or right offset to nu
end tell
repeat with i from 2 to pp + 1
tell spread i
set allow page shuffle to false
end tell
end repeat
tell page pa
delete --最後のページ削除
end tell
tell page 1
delete --最初のページ削除
end tell
end tell
end tell
return "true"
on error
return "false"
end try
