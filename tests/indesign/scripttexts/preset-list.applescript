set myString to ""
tell application "Adobe InDesign 2024"
repeat with myCounter from 1 to (count every menu element of submenu "PDF 書き出しプリセット" of submenu "ファイル" of menu "Main")
set myMenuElement to menu element myCounter of submenu "PDF 書き出しプリセット" of submenu "ファイル" of menu "Main"
set myClass to class of myMenuElement
if myClass is not equal to menu separator then
set myMenuElementName to name of myMenuElement
set myString to myString & myMenuElementName & return
end if
end repeat
end tell
return myString
