@echo off
rem Nightly backup of the "gestionale" database on dbserver, run by the Task
rem Scheduler under a dedicated Windows account (not SYSTEM).
rem
rem The credential code below was made once by an administrator with
rem     quorvel -c dbserver backup
rem (the password typed at the prompt) and pasted here from the clipboard. It keeps
rem the password out of sight of whoever reads this file, but anyone who has
rem quorvel.exe can decode it: protect this file like the password itself. A code
rem made with "quorvel -p" under the task's own account works only for that account
rem on this computer.
rem
rem The server in the code must be written exactly as after pg_dump's -h below:
rem the password file matches it literally (localhost, 127.0.0.1 and the computer's
rem name are three different servers to it).
rem
rem Exit status: 0 backup written and password removed; 1 no backup, password
rem removed (or never set); 2 the password could NOT be removed and the password
rem file may still hold it: take it out by hand.

setlocal
rem Settings already present in the environment are kept.
if not defined QUORVEL set "QUORVEL=C:\Programmi\Quorvel\quorvel.exe"
if not defined PGBIN set "PGBIN=C:\Program Files\PostgreSQL\16\bin"
if not defined BACKUP_DIR set "BACKUP_DIR=D:\Backup"
set CODE=z063d603e39263f2c013a7e3f7a3f0d003c1d60062c200e7e313e313f3c02271273280f0d0d1e220d002804262f3d2076
rem Backups that run at the same time under the same account each need a password
rem file of their own (quorvel and pg_dump both read PGPASSFILE), for example:
rem set "PGPASSFILE=%APPDATA%\postgresql\gestionale.conf"

rem 1. Today's date as yyyyMMdd, whatever the regional format: %DATE% differs from
rem    one format to the next. wmic first, PowerShell where wmic is missing (newer
rem    Windows 11); without a date the job stops here, before the password is set,
rem    rather than overwrite another day's backup. Their input is NUL: wmic, for one,
rem    may wait for input that a scheduled task never gives.
set STAMP=
set TODAY=
set DONE=
for /f "skip=1 tokens=1 delims=. " %%I in ('wmic os get LocalDateTime ^<nul 2^>nul') do if not defined STAMP set "STAMP=%%I"
if defined STAMP set "TODAY=%STAMP:~0,8%"
if not defined TODAY for /f %%I in ('powershell -NoProfile -NonInteractive -Command "Get-Date -Format yyyyMMdd" ^<nul 2^>nul') do set "TODAY=%%I"
if not defined TODAY goto nodate
if "%TODAY:~7,1%"=="" goto nodate
if not "%TODAY:~8%"=="" goto nodate
for /f "delims=0123456789" %%C in ("%TODAY%") do goto nodate
set "TARGET=%BACKUP_DIR%\gestionale_%TODAY%.backup"

rem 2. Put the login into the password file. Status 1: the code was refused;
rem    2: the file could not be written; 3: an unexpected error, after which the
rem    file may have been written all the same. From here on every path runs -r.
rem    (The status is compared with 0, not with "errorlevel 1", so that a negative
rem    status, a crash, counts as a failure too.)
"%QUORVEL%" %CODE%
if %ERRORLEVEL% neq 0 goto remove

rem 3. -w: fail instead of waiting at a password prompt if no password is found.
"%PGBIN%\pg_dump.exe" -w -h dbserver -U backup -F c -f "%TARGET%" gestionale
if %ERRORLEVEL% neq 0 goto remove
set DONE=1

rem 4. Remove the password again, whatever happened above.
:remove
"%QUORVEL%" -r
set REMOVED=%ERRORLEVEL%
if defined DONE echo Backup completato: %TARGET%
if not defined DONE echo Backup NON riuscito.
if not "%REMOVED%"=="0" goto notremoved
if defined DONE exit /b 0
exit /b 1

:notremoved
echo Attenzione: password NON rimossa, toglierla a mano dal file delle password.
exit /b 2

:nodate
echo Data di oggi non disponibile (ne' wmic ne' PowerShell): backup non eseguito.
exit /b 1
