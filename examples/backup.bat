@echo off
rem Nightly backup of the "gestionale" database on dbserver, run by the Task
rem Scheduler, best under a dedicated Windows account (SYSTEM works too).
rem
rem The credential code below is made once by an administrator on this computer
rem (the password typed at the prompt) and pasted here from the clipboard. Which
rem kind fits depends on the account the task runs under:
rem     quorvel -m dbserver backup   for a task under SYSTEM: the code works for any
rem                                  account of this computer, SYSTEM included, and
rem                                  on no other computer
rem     quorvel -p dbserver backup   for a task under one account: run it as that
rem                                  account; the code works for it alone, here alone
rem     quorvel -c dbserver backup   only where neither fits: the code works anywhere,
rem                                  and anyone who has quorvel.exe can decode it
rem The code keeps the password out of sight of whoever reads this file; protect the
rem file like the password itself all the same. (The code below is a -c code of an
rem example login.)
rem
rem The server in the code must be written exactly as after pg_dump's -h below:
rem the password file matches it literally (localhost, 127.0.0.1 and the computer's
rem name are three different servers to it).
rem
rem quorvel -e hands the login to pg_dump alone, in a file that only this account
rem can open and that disappears when pg_dump ends, also when the job is stopped or
rem the computer goes down: there is no password to remove afterwards, and jobs
rem that run at the same time do not meet. A job that needs the password file for
rem several programs in turn sets it with "quorvel <code>" and removes it with
rem "quorvel -r" on every path instead (see the README).
rem
rem pg_dump writes into a file of its own beside the backup, which takes the
rem backup's name only once pg_dump has succeeded: a night that fails leaves no file
rem that looks like a backup, and an earlier backup of the same day stays as it was.
rem
rem Exit status: 0 backup written; 1 no backup. Either way no password is left.

setlocal
rem The settings: where quorvel.exe and pg_dump.exe are, where the backups go, and
rem the code; the server (-h, with -p PORT when it does not listen on 5432), the
rem user (-U) and the database are those of pg_dump's line in step 2. Settings
rem already present in the environment are kept.
if not defined QUORVEL set "QUORVEL=%ProgramFiles%\Quorvel\quorvel.exe"
if not defined PGBIN set "PGBIN=C:\Program Files\PostgreSQL\16\bin"
if not defined BACKUP_DIR set "BACKUP_DIR=D:\Backup"
set CODE=z063d603e39263f2c013a7e3f7a3f0d003c1d60062c200e7e313e313f3c02271273280f0d0d1e220d002804262f3d2076

rem 1. Today's date as yyyyMMdd, whatever the regional format: %DATE% differs from
rem    one format to the next. wmic first, PowerShell where wmic is missing (newer
rem    Windows 11); without a date the job stops here, before pg_dump runs,
rem    rather than overwrite another day's backup. Their input is NUL: wmic, for one,
rem    may wait for input that a scheduled task never gives.
set STAMP=
set TODAY=
for /f "skip=1 tokens=1 delims=. " %%I in ('wmic os get LocalDateTime ^<nul 2^>nul') do if not defined STAMP set "STAMP=%%I"
if defined STAMP set "TODAY=%STAMP:~0,8%"
if not defined TODAY for /f %%I in ('powershell -NoProfile -NonInteractive -Command "Get-Date -Format yyyyMMdd" ^<nul 2^>nul') do set "TODAY=%%I"
if not defined TODAY goto nodate
if "%TODAY:~7,1%"=="" goto nodate
if not "%TODAY:~8%"=="" goto nodate
for /f "delims=0123456789" %%C in ("%TODAY%") do goto nodate
set "TARGET=%BACKUP_DIR%\gestionale_%TODAY%.backup"
set "PARTIAL=%TARGET%.partial"

rem 2. pg_dump runs with the login of the code and nothing else. quorvel ends with
rem    pg_dump's own status, or when pg_dump never ran with 1 (the code was refused),
rem    2 (pg_dump could not be started) or 3 (an unexpected error). -w: pg_dump fails
rem    instead of waiting at a password prompt if it finds no password. (The status
rem    is compared with 0, not with "errorlevel 1", so that a negative status, a
rem    crash, counts as a failure too.)
"%QUORVEL%" -e %CODE% "%PGBIN%\pg_dump.exe" -w -h dbserver -U backup -F c -f "%PARTIAL%" gestionale
if %ERRORLEVEL% neq 0 goto failed
move /y "%PARTIAL%" "%TARGET%" >nul
if %ERRORLEVEL% neq 0 goto notmoved
echo Backup completato: %TARGET%
exit /b 0

:failed
rem pg_dump makes its file before it logs in: one that failed leaves it, empty or cut short.
if exist "%PARTIAL%" del /f /q "%PARTIAL%"
echo Backup NON riuscito.
exit /b 1

:notmoved
rem The dump is whole: it is left for the administrator, under the name it was made with.
echo Backup NON riuscito: il file scritto da pg_dump resta in %PARTIAL%.
exit /b 1

:nodate
echo Data di oggi non disponibile (ne' wmic ne' PowerShell): backup non eseguito.
exit /b 1
