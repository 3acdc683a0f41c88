try
set myPDF to "/Users/op/Desktop/job.pdf"
tell application "Adobe InDesign 2024"
tell active document
export format PDF type to myPDF using "[プレス品質]"
end tell
end tell
return "true"
on error
return "false"
end try
