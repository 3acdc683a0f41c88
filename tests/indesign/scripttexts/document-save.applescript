try
set myIndd to "/Users/op/Desktop/job.indd"
tell application "Adobe InDesign 2024"
tell active document
save to myIndd
close
end tell
end tell
return "true"
on error
return "false"
end try
