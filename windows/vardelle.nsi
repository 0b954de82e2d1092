; The Windows installer. By default it installs for the user who runs it,
; with no administrator rights, into their own program folder
; ($LOCALAPPDATA\Programs\Vardelle). /ALLUSERS, given by an administrator,
; installs for every user under Program Files instead. Either way: a Start-menu
; shortcut, a second one that starts the program with every control on, and an
; entry in the list of installed programs with an uninstaller. /S installs and
; uninstalls silently.
;
; Both shortcuts start the program with --user-folder: it works in the user's
; own Documents\Vardelle, where it copies the lists as installed the first time
; (ru\1.txt ... ru\6.txt, never over a list that is there) and writes the CSV
; files, so every user of either kind of install can keep lists and export.
; Started any other way it reads ru\ from the folder it is started in, as
; before: the install folder keeps its ru\ for that.
;
; The phrase lists in the install folder's ru\ are the user's to edit too. A
; copy of each list as installed is kept in defaults\ru\, where the program
; finds the lists it copies into a user's folder: a reinstall replaces only the
; lists that still match their copy, and the uninstaller leaves an edited list
; where it is. Nothing in a user's Documents\Vardelle is ever removed.
;
; One install of each kind: the entry names the folder of the last one, a
; reinstall goes there, and an install into another folder (/D=, or a folder
; picked on the page) first removes the one there with its own uninstaller.
; Otherwise the two would share one pair of shortcuts and one entry, and the
; first's uninstaller would take them from the second. The uninstaller for its
; part removes the shortcuts and the entry only while the entry names its own
; folder. An install for the user alone and one for every user are two: each
; has its own entry (the user's, the machine's) and its own shortcuts (the
; user's Start menu, every user's), so the Start menu shows both, and each
; uninstaller removes its own alone.
;
; Defined by scripts/build-windows.sh:
;   VERSION   the program's version
;   SOURCE    the folder that runs as it is
;   ICON      the program icon, for the installer and uninstaller
;   SIZE_KB   the installed size
;   FILES     an include file that installs each file of SOURCE
;   UNFILES   an include file that removes them again
;   OUTFILE   the installer to write

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Vardelle"
; The second shortcut opens the window with every control on (--all-controls).
!define ALL_CONTROLS_SHORTCUT "${PRODUCT} — все функции"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; Where the lists as installed are kept, below the install folder.
!define SHIPPED_FOLDER "defaults"
!define SHIPPED_LISTS "${SHIPPED_FOLDER}\ru"
; ERROR_ELEVATION_REQUIRED, the exit code of a per-machine run without the rights.
!define EXIT_NEEDS_ADMINISTRATOR 740

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The folder is chosen in .onInit, once the kind of install is known.
RequestExecutionLevel user
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The finish page's "Run" starts it as the first shortcut does.
!define MUI_FINISHPAGE_RUN "$INSTDIR\vardelle.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--user-folder"

!insertmacro MUI_PAGE_LICENSE "${SOURCE}/LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE ConfirmMove
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer speaks the user's language where it is one of these.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString NeedsAdministrator ${LANG_ENGLISH} \
    "Installing or removing ${PRODUCT} for every user of this computer needs administrator rights. Start the installer as administrator, or leave out /ALLUSERS to install it for yourself alone."
LangString NeedsAdministrator ${LANG_RUSSIAN} \
    "Чтобы установить или удалить ${PRODUCT} для всех пользователей компьютера, нужны права администратора. Запустите установщик от имени администратора или уберите /ALLUSERS, чтобы установить программу только для себя."

LangString MovesInstall ${LANG_ENGLISH} \
    "${PRODUCT} is installed in $OtherInstall. It will be removed from there and installed in $INSTDIR; the lists you edited and your CSV files in that folder stay."
LangString MovesInstall ${LANG_RUSSIAN} \
    "${PRODUCT} установлен в папке $OtherInstall. Он будет удалён оттуда и установлен в папку $INSTDIR; изменённые вами списки и ваши файлы CSV в той папке останутся."
LangString OtherInstallStays ${LANG_ENGLISH} \
    "${PRODUCT} installed in $OtherInstall could not be removed. Remove it from the list of installed programs, then install again."
LangString OtherInstallStays ${LANG_RUSSIAN} \
    "Не удалось удалить ${PRODUCT} из папки $OtherInstall. Удалите его через список установленных программ и запустите установку снова."

; The folder of an install of the same kind elsewhere, to be removed first.
Var OtherInstall
; The paths of one phrase list, and whether it still holds what was installed.
Var ListFile
Var ShippedFile
Var Unedited

; Stops with a message unless the process runs with administrator rights.
!macro DefineRequireAdministrator PREFIX
Function ${PREFIX}RequireAdministrator
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_OK|MB_ICONSTOP "$(NeedsAdministrator)" /SD IDOK
        SetErrorLevel ${EXIT_NEEDS_ADMINISTRATOR}
        Quit
    ${EndIf}
FunctionEnd
!macroend

; Sets Unedited to 1 when ListFile holds the same bytes as ShippedFile, and to
; 0 when they differ or either is missing: a list whose copy is missing was
; installed by hand or by an older installer, and counts as the user's.
!macro DefineCheckUnedited PREFIX
Function ${PREFIX}CheckUnedited
    StrCpy $Unedited 0
    ClearErrors
    FileOpen $0 $ListFile r
    ${If} ${Errors}
        Return
    ${EndIf}
    FileOpen $1 $ShippedFile r
    ${If} ${Errors}
        FileClose $0
        Return
    ${EndIf}
    ; Only files of the same size are read, and the shipped lists are small.
    FileSeek $0 0 END $2
    FileSeek $1 0 END $3
    ${If} $2 == $3
        FileSeek $0 0 SET
        FileSeek $1 0 SET
        StrCpy $Unedited 1
        ${Do}
            ClearErrors
            FileReadByte $0 $2
            ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
            FileReadByte $1 $3
            ${If} $2 != $3
                StrCpy $Unedited 0
                ${ExitDo}
            ${EndIf}
        ${Loop}
    ${EndIf}
    FileClose $0
    FileClose $1
FunctionEnd
!macroend

!insertmacro DefineRequireAdministrator ""
!insertmacro DefineRequireAdministrator "un."
!insertmacro DefineCheckUnedited ""
!insertmacro DefineCheckUnedited "un."

; Installs one phrase list: a list the user never edited (or one that is
; missing) gets this version's text, an edited one stays as it is; the copy as
; installed always becomes this version's.
!macro InstallPhraseFile NAME SOURCE_FILE
    StrCpy $ListFile "$INSTDIR\ru\${NAME}"
    StrCpy $ShippedFile "$INSTDIR\${SHIPPED_LISTS}\${NAME}"
    Call CheckUnedited
    ${If} $Unedited == 1
        Delete $ListFile
    ${EndIf}
    SetOutPath "$INSTDIR\${SHIPPED_LISTS}"
    File "${SOURCE_FILE}"
    ${IfNot} ${FileExists} $ListFile
        SetOutPath "$INSTDIR\ru"
        File "${SOURCE_FILE}"
    ${EndIf}
!macroend

; Removes one phrase list unless the user edited it, and its copy as installed.
!macro RemovePhraseFile NAME
    StrCpy $ListFile "$INSTDIR\ru\${NAME}"
    StrCpy $ShippedFile "$INSTDIR\${SHIPPED_LISTS}\${NAME}"
    Call un.CheckUnedited
    ${If} $Unedited == 1
        Delete $ListFile
    ${EndIf}
    Delete $ShippedFile
!macroend

; For the user alone unless /ALLUSERS is given; a reinstall goes where the
; last install of the same kind went, and /D= goes before either.
Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/ALLUSERS" $1
    ${If} ${Errors}
        SetShellVarContext current
        StrCpy $1 "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${Else}
        Call RequireAdministrator
        SetShellVarContext all
        StrCpy $1 "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
    ReadRegStr $2 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $2 != ""
        StrCpy $1 $2
    ${EndIf}
    ${If} $INSTDIR == ""
        StrCpy $INSTDIR $1
    ${EndIf}
FunctionEnd

; Sets OtherInstall to the folder of an install of the same kind that is not
; $INSTDIR and still has its uninstaller, or to "" when there is none. (A
; folder that is gone leaves only its shortcuts and entry, which this install
; takes over.)
Function FindOtherInstall
    ReadRegStr $OtherInstall SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ; == compares regardless of case, as Windows names folders.
    ${If} $OtherInstall == ""
    ${OrIf} $OtherInstall == $INSTDIR
    ${OrIfNot} ${FileExists} "$OtherInstall\uninstall.exe"
        StrCpy $OtherInstall ""
    ${EndIf}
FunctionEnd

; Leaving the folder page: moving an install elsewhere is said first, and may
; be called off there.
Function ConfirmMove
    Call FindOtherInstall
    ${If} $OtherInstall != ""
        MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(MovesInstall)" /SD IDOK IDOK +2
        Abort
    ${EndIf}
FunctionEnd

; Removes the install of the same kind in another folder with its own
; uninstaller, silently; stops with a message when that fails.
Function RemoveOtherInstall
    Call FindOtherInstall
    ${If} $OtherInstall == ""
        Return
    ${EndIf}
    ; _?= runs the uninstaller where it is, and waits for it.
    ClearErrors
    ExecWait '"$OtherInstall\uninstall.exe" /S _?=$OtherInstall' $0
    ${If} ${Errors}
    ${OrIf} $0 != 0
        MessageBox MB_OK|MB_ICONSTOP "$(OtherInstallStays)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    ; Run where it is, it cannot remove itself.
    Delete "$OtherInstall\uninstall.exe"
    RMDir "$OtherInstall"
FunctionEnd

Section "Install"
    Call RemoveOtherInstall
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; A shortcut's working folder is the output path at the time it is made:
    ; the program leaves it for the user's folder, and stays in it only when
    ; that folder cannot be made.
    SetOutPath "$INSTDIR"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\vardelle.exe" "--user-folder" "$INSTDIR\vardelle.exe" 0
    CreateShortCut "$SMPROGRAMS\${ALL_CONTROLS_SHORTCUT}.lnk" "$INSTDIR\vardelle.exe" \
        "--user-folder --all-controls" "$INSTDIR\vardelle.exe" 0

    ; SHCTX is the current user's hive or the machine's, as the install is.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Vardelle developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vardelle.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; The uninstaller stands in the folder it removes: it is a per-machine install
; when the machine's entry names that folder.
Function un.onInit
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        Call un.RequireAdministrator
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

; Only what the installer put there and the user left as it was is removed: a
; folder the user chose may hold files of their own, and ru\ their edits. The
; shortcuts and the entry go only while the entry names this folder: where it
; names another, they are that install's (a copy of this folder, or one that
; an older installer left beside a later install).
Section "Uninstall"
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
    ${OrIf} $0 == $INSTDIR
        Delete "$SMPROGRAMS\${PRODUCT}.lnk"
        Delete "$SMPROGRAMS\${ALL_CONTROLS_SHORTCUT}.lnk"
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}
    !include "${UNFILES}"
    RMDir "$INSTDIR\${SHIPPED_LISTS}"
    RMDir "$INSTDIR\${SHIPPED_FOLDER}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
