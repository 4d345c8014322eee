; The Windows installer of Keltora: 64-bit, for the current user only (no administrator rights),
; into %LOCALAPPDATA%\Programs\Keltora, with a Start-menu entry and the .klt file type
; ("Keltora Survey", double click opens it in Keltora). The uninstaller removes exactly the files
; it installed, the entry, the file type and its own registration.
;
; Built by tools/windows/installer.sh, which defines:
;   VERSION   the program's version            DEPLOY   the folder tools/windows/build.sh laid out
;   OUTFILE   the installer to write            FILES    the generated install list (File lines)
;   UNFILES   the generated uninstall list (Delete and RMDir lines)
;   ICON      the program's icon (.ico), which the installer and the uninstaller show (optional)

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Keltora"
!define PUBLISHER "Corvanta"
!define PROG_ID "Keltora.Survey"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Keltora"
!define CLASSES "Software\Classes"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
!ifdef ICON
Icon "${ICON}"
UninstallIcon "${ICON}"
!endif
InstallDir "$LOCALAPPDATA\Programs\Keltora"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Keltora"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\Keltora.lnk" "$INSTDIR\keltora.exe" "" "$INSTDIR\keltora.exe" 0

    ; The survey file type, for this user.
    WriteRegStr HKCU "${CLASSES}\.klt" "" "${PROG_ID}"
    WriteRegStr HKCU "${CLASSES}\${PROG_ID}" "" "Keltora Survey"
    WriteRegStr HKCU "${CLASSES}\${PROG_ID}\DefaultIcon" "" "$INSTDIR\keltora.exe,0"
    WriteRegStr HKCU "${CLASSES}\${PROG_ID}\shell\open\command" "" '"$INSTDIR\keltora.exe" "%1"'

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Keltora"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\keltora.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    ; SHCNE_ASSOCCHANGED: Explorer shows the new file type at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\Keltora.lnk"

    ; .klt is removed only while it still names Keltora's type; another program may have taken it.
    ReadRegStr $0 HKCU "${CLASSES}\.klt" ""
    StrCmp $0 "${PROG_ID}" 0 +2
        DeleteRegKey HKCU "${CLASSES}\.klt"
    DeleteRegKey HKCU "${CLASSES}\${PROG_ID}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
