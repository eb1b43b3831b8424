@echo off
rem Nightly backup of the "gestionale" database on dbserver, run by the Task
rem Scheduler under a dedicated Windows account (not SYSTEM).
rem
rem The credential code below was made once by an administrator with
rem     quorvel -c dbserver backup <password>
rem and pasted here from the clipboard. It keeps the password out of sight of
rem whoever reads this file, but anyone who has quorvel.exe can decode it:
rem protect this file like the password itself.

setlocal
set QUORVEL=C:\Programmi\Quorvel\quorvel.exe
set PGBIN=C:\Program Files\PostgreSQL\16\bin
set CODE=z063d603e39263f2c013a7e3f7a3f0d003c1d60062c200e7e313e313f3c02271273280f0d0d1e220d002804262f3d2076
set TARGET=D:\Backup\gestionale_%DATE:~-4%%DATE:~3,2%%DATE:~0,2%.backup

rem 1. Put the login into this user's pgpass.conf. Status 1: the code was refused;
rem    status 2: the file could not be written; 3: an unexpected error.
"%QUORVEL%" %CODE%
if errorlevel 1 goto failed

rem 2. -w: fail instead of waiting at a password prompt if no password is found.
"%PGBIN%\pg_dump.exe" -w -h dbserver -U backup -F c -f "%TARGET%" gestionale
set DUMP_STATUS=%ERRORLEVEL%

rem 3. Remove the password again, whatever pg_dump did.
"%QUORVEL%" -r
if errorlevel 1 echo Attenzione: password non rimossa.

if not "%DUMP_STATUS%"=="0" goto failed
echo Backup completato: %TARGET%
exit /b 0

:failed
echo Backup NON riuscito.
exit /b 1
