# Runs a program under the debugger and, when a signal stops it (a crash, or the SIGABRT a test
# sends to a hung game), prints the backtrace of every thread before letting the signal take its
# course. The exit status is the program's own, or 128 + the signal that ended it, as a shell
# reports it. Used by tests/support/run-with-backtrace.sh.
set pagination off
set confirm off
set width 0
set print thread-events off
set print inferior-events off
set debuginfod enabled off
set disable-randomization off
handle SIGPIPE SIGUSR1 SIGUSR2 SIGALRM SIGCHLD SIGWINCH SIGCONT SIGHUP SIGINT SIGTERM nostop noprint pass
run
if $_isvoid($_exitcode)
  echo \n==== backtrace of every thread at the signal ====\n
  info program
  thread apply all bt
  echo ==== end of backtrace ====\n
  handle all nostop noprint pass
  continue
end
if !$_isvoid($_exitsignal)
  quit 128 + $_exitsignal
end
if !$_isvoid($_exitcode)
  quit $_exitcode
end
quit 125
