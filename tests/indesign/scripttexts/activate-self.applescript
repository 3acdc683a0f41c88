try
tell current application
activate
end tell
return "true"
on error
return "false"
end try
