; The Windows installer of Project1, made on Debian with makensis by
; scripts/make-installer.sh, which defines:
;   VERSION   the program's version, "1.0.0"
;   STAGE     the folder whose files are installed (the unpacked zip)
;   FILES     an include file that deletes exactly those files again
;   OUTFILE   the installer to write
;   ICON      the program's icon (packaging/project1.ico)
;
; It installs for all users under Program Files, with Start-menu entries for
; the program, for its simulated port (which needs no driver and no
; administrator rights to run), and an English-texts entry for each; the
; uninstaller is listed in Windows' "Apps". It never installs a driver: the
; real port's driver or port library is the lab's own (WINDOWS.txt).
; "/S" installs and uninstalls silently, for a lab's deployment.
Unicode true
; A 64-bit installer for a 64-bit program: it runs wherever the program can.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define PRODUCT "Project1"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=0 "LegalCopyright" "MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Project1.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--simulate"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunSimulated)"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licenses\Project1-LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; Russian first: the program's own language, and the installer's wherever
; Windows' language is neither of the two.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString RunSimulated ${LANG_RUSSIAN} "Запустить Project1 с имитацией порта"
LangString RunSimulated ${LANG_ENGLISH} "Start Project1 on the simulated port"

; The Start-menu entries carry fixed names, whatever the installer's
; language: a lab's instructions can name them.
!define ENTRY_MAIN "${MENU_FOLDER}\Project1.lnk"
!define ENTRY_SIMULATED "${MENU_FOLDER}\Project1 (имитация порта).lnk"
!define ENTRY_MAIN_EN "${MENU_FOLDER}\Project1 (English).lnk"
!define ENTRY_SIMULATED_EN "${MENU_FOLDER}\Project1 (simulated port, English).lnk"

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${ENTRY_MAIN}" "$INSTDIR\Project1.exe" "" "$INSTDIR\Project1.exe" 0
  CreateShortcut "${ENTRY_SIMULATED}" "$INSTDIR\Project1.exe" "--simulate" "$INSTDIR\Project1.exe" 0
  CreateShortcut "${ENTRY_MAIN_EN}" "$INSTDIR\Project1.exe" "--lang en" "$INSTDIR\Project1.exe" 0
  CreateShortcut "${ENTRY_SIMULATED_EN}" "$INSTDIR\Project1.exe" "--simulate --lang en" "$INSTDIR\Project1.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Project1.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "${ENTRY_MAIN}"
  Delete "${ENTRY_SIMULATED}"
  Delete "${ENTRY_MAIN_EN}"
  Delete "${ENTRY_SIMULATED_EN}"
  RMDir "${MENU_FOLDER}"
  ; Only the files this installer put there: a folder chosen by the user
  ; may hold others, which stay, and so does the folder then.
  !include "${FILES}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
