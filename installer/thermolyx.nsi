; Installs the program for every user of the machine, upgrades it in place, and
; removes it again. Built by installer/CMakeLists.txt; every value below comes from
; the build:
;   makensis -DPRODUCT=Caloryn -DVERSION=1.0.0.2 -DFILE_VERSION=1.0.0.2
;            -DTARGET=x86-unicode -DDIST=<dist folder> -DOUTFILE=<Software-1.0.0.2.exe> thermolyx.nsi
; Switches: /S runs without any window; /start starts the program when the install
; is done (the program's own updater passes both).

Unicode true
Target ${TARGET}
RequestExecutionLevel admin
ManifestSupportedOS all
SetCompressor /SOLID lzma
; A file that cannot be written ends the install instead of leaving a mixed version.
AllowSkipFiles off

!include FileFunc.nsh
!include LogicLib.nsh

!define PROGRAM "Thermolyx"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PROGRAM}"
!define SETTINGS_KEY "SOFTWARE\${PRODUCT}"
!define STARTUP_TASK "${PRODUCT} StartupTask"
; With the shell context "all", $APPDATA is the common application data (ProgramData).
!define STAGING_FOLDER "$APPDATA\${PRODUCT} Updates"
!define SHORTCUT "$SMPROGRAMS\${PROGRAM}.lnk"
; How long an install waits for a running copy to end (the updater's copy ends
; itself right after starting the installer).
!define WAIT_FOR_PROGRAM_MS 30000

Name "${PROGRAM} ${VERSION}"
OutFile "${OUTFILE}"
; The logon task starts the program with the highest privileges, so its files must
; lie where only administrators can change them: always this folder under Program
; Files, whose permissions it inherits. .onInit ignores any other folder asked for.
InstallDir "$PROGRAMFILES\${PROGRAM}"
Icon "${DIST}\skins\theme1\${PROGRAM}.ico"
UninstallIcon "${DIST}\skins\theme1\${PROGRAM}.ico"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion ${FILE_VERSION}
VIAddVersionKey ProductName "${PROGRAM}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PROGRAM} ${VERSION} installer"
VIAddVersionKey CompanyName "${PRODUCT}"
VIAddVersionKey LegalCopyright "${PRODUCT}"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The running program holds the single-instance mutex named after the product until
; it ends; its files cannot be replaced before. Sets $0 to 1 once no copy runs.
!macro DefineWaitForProgram un
Function ${un}WaitForProgram
    StrCpy $0 0
    ${Do}
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${PRODUCT}") p .r1'
        ${If} $1 P= 0
            StrCpy $0 1
            ${Break}
        ${EndIf}
        DetailPrint "Waiting for ${PROGRAM} to end..."
        ; Abandoned by its ending owner (0x80) or free (0): the program is gone.
        System::Call 'kernel32::WaitForSingleObject(p r1, i ${WAIT_FOR_PROGRAM_MS}) i .r2'
        ${If} $2 = 0
        ${OrIf} $2 = 0x80
            System::Call 'kernel32::ReleaseMutex(p r1)'
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r1)'
        ${If} $2 = 0
        ${OrIf} $2 = 0x80
            ${Continue}  ; the mutex is gone once no copy holds it
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${PROGRAM} is still running. Choose Exit in its menu in the notification area, then Retry." \
            /SD IDCANCEL IDRETRY retry
        ${Break}
        retry:
    ${Loop}
    ${If} $0 = 1
        ; The program leaves its sensor server running when the user exits it from the
        ; menu. It stops every server of that name itself at start-up, so the same here.
        nsExec::ExecToLog '"$SYSDIR\taskkill.exe" /F /IM SensovoServer.exe'
        Pop $1
    ${EndIf}
FunctionEnd
!macroend
!insertmacro DefineWaitForProgram ""
!insertmacro DefineWaitForProgram "un."

; What the installed layout holds, so that an upgrade drops what a newer version no
; longer ships and the uninstaller removes exactly what was installed.
!macro RemoveProgramFiles
    Delete "$INSTDIR\${PROGRAM}.exe"
    Delete "$INSTDIR\Orvik.dll"
    RMDir /r "$INSTDIR\skins"
    RMDir /r "$INSTDIR\Sensovo"
    RMDir /r "$INSTDIR\SensovoWin7"
!macroend

Function .onInit
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES\${PROGRAM}"
FunctionEnd

Section "${PROGRAM}"
    Call WaitForProgram
    ${If} $0 <> 1
        SetErrorLevel 2
        Abort "${PROGRAM} is still running; nothing was changed."
    ${EndIf}
    SetOutPath "$INSTDIR"
    !insertmacro RemoveProgramFiles
    File /r "${DIST}\*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortCut "${SHORTCUT}" "$INSTDIR\${PROGRAM}.exe" "" "$INSTDIR\${PROGRAM}.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PROGRAM}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM}.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1

    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/start" $2
    ${IfNot} ${Errors}
        Exec '"$INSTDIR\${PROGRAM}.exe"'
    ${EndIf}
SectionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "Uninstall"
    Call un.WaitForProgram
    ${If} $0 <> 1
        SetErrorLevel 2
        Abort "${PROGRAM} is still running; nothing was removed."
    ${EndIf}
    ; Exit code 0: removed; otherwise there was no such task.
    nsExec::ExecToLog '"$SYSDIR\schtasks.exe" /Delete /TN "${STARTUP_TASK}" /F'
    Pop $1
    Delete "${SHORTCUT}"
    !insertmacro RemoveProgramFiles
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ; Update packages the program unpacked; only administrators can write there.
    RMDir /r "${STAGING_FOLDER}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    ; The settings belong to the user; a silent removal keeps them.
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
        "Remove your ${PROGRAM} settings too (HKEY_CURRENT_USER\${SETTINGS_KEY})?" /SD IDNO IDYES removeSettings
    DetailPrint "Your settings stay in HKEY_CURRENT_USER\${SETTINGS_KEY}."
    Goto settingsDone
    removeSettings:
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DetailPrint "Your settings in HKEY_CURRENT_USER\${SETTINGS_KEY} were removed."
    settingsDone:
SectionEnd
