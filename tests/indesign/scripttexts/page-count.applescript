set pf to "/Users/op/Jobs/book.indd"
tell application "Adobe InDesign 2024"
activate
set docCount to count documents
open pf
set myPages to do script "app.activeDocument.pages.length;" language javascript
if (count documents) > docCount then
close active Document saving no
end if
end tell
return myPages
