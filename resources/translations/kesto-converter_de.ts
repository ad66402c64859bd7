<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About - KESTO  FLV to MP3 Converter</source>
        <translation>Über - KESTO  FLV to MP3 Converter</translation>
    </message>
    <message>
        <source>KESTO FLV to MP3 Converter Version </source>
        <translation>KESTO FLV to MP3 Converter Version </translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Hilfe:</translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation>Webseite:</translation>
    </message>
</context>
<context>
    <name>AfterDone</name>
    <message>
        <source>Can&apos;t  Hiberate !</source>
        <translation>Ruhezustand nicht möglich!</translation>
    </message>
    <message>
        <source>Can&apos;t  StandBy !</source>
        <translation>Bereitschaft nicht möglich!</translation>
    </message>
    <message>
        <source>System Message</source>
        <translation>Systemmeldung</translation>
    </message>
    <message>
        <source> is running!<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation> läuft!<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>NO Hiberate or Standby!</source>
        <translation>KEIN Ruhezustand und keine Bereitschaft!</translation>
    </message>
    <message>
        <source>NO Turning off!</source>
        <translation>KEIN Ausschalten!</translation>
    </message>
</context>
<context>
    <name>BatchClock</name>
    <message>
        <source>%1 left · %2× realtime</source>
        <translation>noch %1 · %2× Echtzeit</translation>
    </message>
</context>
<context>
    <name>BatchDriver</name>
    <message>
        <source>no free output file name</source>
        <translation>kein freier Name für die Ausgabedatei</translation>
    </message>
</context>
<context>
    <name>ChapterMenu</name>
    <message>
        <source>The list of times is refused: %1.</source>
        <translation>Die Zeitliste wird abgelehnt: %1.</translation>
    </message>
    <message>
        <source>The chapters are refused: %1.</source>
        <translation>Die Kapitel werden abgelehnt: %1.</translation>
    </message>
    <message>
        <source>The chapters&apos; output file names do not fit in the destination folder.</source>
        <translation>Die Namen der Ausgabedateien der Kapitel passen nicht in den Zielordner.</translation>
    </message>
    <message>
        <source>Split into %1 chapters</source>
        <translation>In %1 Kapitel teilen</translation>
    </message>
    <message>
        <source>Split by a list of times...</source>
        <translation>Nach einer Zeitliste teilen...</translation>
    </message>
    <message>
        <source>Split by a list of times</source>
        <translation>Nach einer Zeitliste teilen</translation>
    </message>
    <message>
        <source>One line a chapter, its start first: &quot;00:00 Intro&quot;, &quot;1:02:03 Part two&quot;</source>
        <translation>Eine Zeile je Kapitel, sein Anfang zuerst: &quot;00:00 Intro&quot;, &quot;1:02:03 Teil zwei&quot;</translation>
    </message>
</context>
<context>
    <name>ChapterReader</name>
    <message>
        <source>the converter could not be started: </source>
        <translation>der Konverter konnte nicht gestartet werden: </translation>
    </message>
    <message>
        <source>the converter took too long to read its chapters</source>
        <translation>der Konverter brauchte zu lange, um die Kapitel zu lesen</translation>
    </message>
    <message>
        <source>the converter could not read its chapters</source>
        <translation>der Konverter konnte die Kapitel nicht lesen</translation>
    </message>
</context>
<context>
    <name>Chapters</name>
    <message>
        <source>line %1: </source>
        <translation>Zeile %1: </translation>
    </message>
    <message>
        <source>%1 does not come after the time before it (%2)</source>
        <translation>%1 liegt nicht nach der Zeit davor (%2)</translation>
    </message>
    <message>
        <source>%1 lies past the end of the source (%2)</source>
        <translation>%1 liegt hinter dem Ende der Quelle (%2)</translation>
    </message>
    <message>
        <source>no chapters in it</source>
        <translation>sie enthält keine Kapitel</translation>
    </message>
    <message>
        <source>chapter %1 ends before it starts</source>
        <translation>Kapitel %1 endet, bevor es beginnt</translation>
    </message>
    <message>
        <source>line %1: a second FILE; the sheet must be of one audio file</source>
        <translation>Zeile %1: ein zweites FILE; das Cue-Sheet muss zu einer einzigen Audiodatei gehören</translation>
    </message>
    <message>
        <source>line %1: INDEX needs a number and a time mm:ss:ff</source>
        <translation>Zeile %1: INDEX braucht eine Nummer und eine Zeit mm:ss:ff</translation>
    </message>
    <message>
        <source>line %1: the TRACK has no INDEX 01</source>
        <translation>Zeile %1: der TRACK hat kein INDEX 01</translation>
    </message>
    <message>
        <source>line %1: &quot;%2&quot; does not start with a time such as 1:02:03</source>
        <translation>Zeile %1: &quot;%2&quot; beginnt nicht mit einer Zeit wie 1:02:03</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Stop converting?</source>
        <translation>Konvertieren abbrechen?</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Simultaneous conversions</source>
        <translation>Gleichzeitige Konvertierungen</translation>
    </message>
</context>
<context>
    <name>DesktopAnnouncer</name>
    <message>
        <source>%1 files converted, %2 failed</source>
        <translation>Dateien konvertiert: %1, fehlgeschlagen: %2</translation>
    </message>
</context>
<context>
    <name>DestinationFolder</name>
    <message>
        <source>Destination folder is not valid.<byte value="xd"/>
<byte value="xd"/>
Please input another folder.</source>
        <translation>Der Zielordner ist ungültig.<byte value="xd"/>
<byte value="xd"/>
Bitte geben Sie einen anderen Ordner ein.</translation>
    </message>
    <message>
        <source>Create a new folder? </source>
        <translation>Einen neuen Ordner anlegen? </translation>
    </message>
    <message>
        <source>Please select a folder:</source>
        <translation>Bitte wählen Sie einen Ordner:</translation>
    </message>
</context>
<context>
    <name>EffectDialog</name>
    <message>
        <source>Effect</source>
        <translation>Effekt</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Podcast -16 LUFS</source>
        <translation>Podcast -16 LUFS</translation>
    </message>
    <message>
        <source>Streaming -14 LUFS</source>
        <translation>Streaming -14 LUFS</translation>
    </message>
    <message>
        <source>ReplayGain -18 LUFS</source>
        <translation>ReplayGain -18 LUFS</translation>
    </message>
    <message>
        <source>Broadcast -23 LUFS (EBU R128)</source>
        <translation>Rundfunk -23 LUFS (EBU R128)</translation>
    </message>
    <message>
        <source>Loudness</source>
        <translation>Lautheit</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigener Wert</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>The help file could not be opened: no program for web pages (HTML files) is set up on this desktop.<byte value="xd"/>
<byte value="xd"/>
Open it in a web browser, for example with File &gt; Open File:<byte value="xd"/>
%1</source>
        <translation>Die Hilfedatei konnte nicht geöffnet werden: Auf diesem Desktop ist kein Programm für Webseiten (HTML-Dateien) eingerichtet.<byte value="xd"/>
<byte value="xd"/>
Öffnen Sie sie in einem Webbrowser, zum Beispiel mit Datei &gt; Datei öffnen:<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source> Help file is constructing !</source>
        <translation> Die Hilfedatei ist in Arbeit!</translation>
    </message>
</context>
<context>
    <name>JobList</name>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>%1 is being converted, so it keeps its settings and its output file as they are. Change them when its conversion is over.</source>
        <translation>%1 wird gerade konvertiert und behält daher Einstellungen und Ausgabedatei, wie sie sind. Ändern Sie sie, wenn die Konvertierung beendet ist.</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>bereit</translation>
    </message>
</context>
<context>
    <name>JobListController</name>
    <message>
        <source>Probing  %1 ...</source>
        <translation>Prüfe  %1 ...</translation>
    </message>
    <message>
        <source>Flash Video Format(*.flv) (*.flv)</source>
        <translation>Flash-Video-Format(*.flv) (*.flv)</translation>
    </message>
    <message>
        <source>Supported Files(*.*) (*)</source>
        <translation>Unterstützte Dateien(*.*) (*)</translation>
    </message>
    <message>
        <source>Folder (every media file below it) (*)</source>
        <translation>Ordner (jede Mediendatei darin) (*)</translation>
    </message>
    <message>
        <source>Files added: %1. Not media: %2. Could not be read: %3.</source>
        <translation>Hinzugefügte Dateien: %1. Keine Medien: %2. Nicht lesbar: %3.</translation>
    </message>
    <message>
        <source> The log lists them.</source>
        <translation> Das Protokoll listet sie auf.</translation>
    </message>
    <message>
        <source>looking for media files</source>
        <translation>suche Mediendateien</translation>
    </message>
    <message>
        <source>probing %1 of %2</source>
        <translation>prüfe %1 von %2</translation>
    </message>
</context>
<context>
    <name>LibraryFile</name>
    <message>
        <source>negative length at byte %1</source>
        <translation>negative Länge bei Byte %1</translation>
    </message>
    <message>
        <source>nested list at byte %1</source>
        <translation>verschachtelte Liste bei Byte %1</translation>
    </message>
    <message>
        <source>unknown value type at byte %1</source>
        <translation>unbekannter Werttyp bei Byte %1</translation>
    </message>
    <message>
        <source>file ends inside a record at byte %1</source>
        <translation>die Datei endet bei Byte %1 mitten in einem Datensatz</translation>
    </message>
    <message>
        <source>record %1 has no component stream signature</source>
        <translation>Datensatz %1 hat keine Komponentenstrom-Signatur</translation>
    </message>
    <message>
        <source>record %1 is not a combo box</source>
        <translation>Datensatz %1 ist kein Kombinationsfeld</translation>
    </message>
    <message>
        <source>record %1 is &quot;%2&quot;, not %3</source>
        <translation>Datensatz %1 ist &quot;%2&quot;, nicht %3</translation>
    </message>
    <message>
        <source>property %1 of record %2 has the wrong type at byte %3</source>
        <translation>Eigenschaft %1 von Datensatz %2 hat bei Byte %3 den falschen Typ</translation>
    </message>
    <message>
        <source>record %1 has child components</source>
        <translation>Datensatz %1 hat untergeordnete Komponenten</translation>
    </message>
    <message>
        <source>record %1 chooses entry %2 of %3</source>
        <translation>Datensatz %1 wählt Eintrag %2 von %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file</source>
        <translation>&quot;%1&quot; ist keine Datei</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>&quot;%1&quot; kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too large for a library file</source>
        <translation>&quot;%1&quot; ist zu groß für eine Bibliotheksdatei</translation>
    </message>
</context>
<context>
    <name>LogWindow</name>
    <message>
        <source>LOG</source>
        <translation>PROTOKOLL</translation>
    </message>
    <message>
        <source>You are welcome!</source>
        <translation>Willkommen!</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>add  movies</source>
        <translation>Filme  hinzufügen</translation>
    </message>
    <message>
        <source>select  start time  and end  time</source>
        <translation>Start-  und Endzeit  wählen</translation>
    </message>
    <message>
        <source>what can I help you?</source>
        <translation>Wie kann ich helfen?</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Schnitt</translation>
    </message>
    <message>
        <source>Effect</source>
        <translation>Effekt</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>  Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>    MoveDown</source>
        <translation>    Nach unten</translation>
    </message>
    <message>
        <source>     Remove</source>
        <translation> Entfernen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Preview the source file</source>
        <translation>Vorschau der Quelldatei</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Profil:</translation>
    </message>
    <message>
        <source>Audio Quality:</source>
        <translation>Audioqualität:</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Advanced Profile Settings</source>
        <translation>Erweiterte Profileinstellungen</translation>
    </message>
    <message>
        <source>Destination:</source>
        <translation>Ziel:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>After  Done :</source>
        <translation>Danach :</translation>
    </message>
    <message>
        <source>No Action</source>
        <translation>Nichts tun</translation>
    </message>
    <message>
        <source>Browse Output</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>Hibernate</source>
        <translation>Ruhezustand</translation>
    </message>
    <message>
        <source>Stand By</source>
        <translation>Bereitschaft</translation>
    </message>
    <message>
        <source>Please   add   file(s)</source>
        <translation>Bitte   Datei(en)   hinzufügen</translation>
    </message>
    <message>
        <source>View Log</source>
        <translation>Protokoll anzeigen</translation>
    </message>
    <message>
        <source>The current conversion will fail if you exit KESTO FLV to MP3 Converter now.<byte value="xd"/>
<byte value="xd"/>
Do you want to continue?</source>
        <translation>Die laufende Konvertierung schlägt fehl, wenn Sie KESTO FLV to MP3 Converter jetzt beenden.<byte value="xd"/>
<byte value="xd"/>
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Keep folder structure</source>
        <translation>Ordnerstruktur beibehalten</translation>
    </message>
    <message>
        <source>Skip files already converted</source>
        <translation>Schon konvertierte überspringen</translation>
    </message>
</context>
<context>
    <name>OutputNameEditor</name>
    <message>
        <source>File exists,rewrite?</source>
        <translation>Die Datei existiert bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>The output file name does not fit in the destination folder.</source>
        <translation>Der Name der Ausgabedatei passt nicht in den Zielordner.</translation>
    </message>
    <message>
        <source>The file is being converted; its output name can be changed when the conversion is over.</source>
        <translation>Die Datei wird gerade konvertiert; ihr Ausgabename kann nach dem Ende der Konvertierung geändert werden.</translation>
    </message>
</context>
<context>
    <name>OutputNameRules</name>
    <message>
        <source>An output file name %1.</source>
        <translation>Ein Ausgabedateiname %1.</translation>
    </message>
    <message>
        <source>%1 is the source file of the job in row %2, and a source is never overwritten. Choose another name.</source>
        <translation>%1 ist die Quelldatei des Auftrags in Zeile %2, und eine Quelle wird nie überschrieben. Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>%1 is already the output file of the job in row %2 (%3). Choose another name.</source>
        <translation>%1 ist bereits die Ausgabedatei des Auftrags in Zeile %2 (%3). Wählen Sie einen anderen Namen.</translation>
    </message>
</context>
<context>
    <name>OutputPaths</name>
    <message>
        <source>can&apos;t contain &quot;/&quot; or a control character, or be &quot;.&quot; or &quot;..&quot;</source>
        <translation>darf weder &quot;/&quot; noch ein Steuerzeichen enthalten und nicht &quot;.&quot; oder &quot;..&quot; sein</translation>
    </message>
</context>
<context>
    <name>PreviewController</name>
    <message>
        <source>First select a file in the filelist!</source>
        <translation>Wählen Sie zuerst eine Datei in der Dateiliste!</translation>
    </message>
    <message>
        <source>The trim dialog works within one day (up to 23:59:59); this file lasts %1. It is converted whole.</source>
        <translation>Der Schnitt-Dialog arbeitet innerhalb eines Tages (bis 23:59:59); diese Datei dauert %1. Sie wird vollständig konvertiert.</translation>
    </message>
</context>
<context>
    <name>ProfileSelection</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige ganze Zahl</translation>
    </message>
</context>
<context>
    <name>ProfileStore</name>
    <message>
        <source>A profile name %1.</source>
        <translation>Ein Profilname %1.</translation>
    </message>
    <message>
        <source>A profile name can have at most %1 characters, please use a shorter name.</source>
        <translation>Ein Profilname darf höchstens %1 Zeichen haben, bitte wählen Sie einen kürzeren Namen.</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; belongs to another file of the profile folder, please use another name.</source>
        <translation>Der Name &quot;%1&quot; gehört zu einer anderen Datei des Profilordners, bitte wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>A profile needs a name.</source>
        <translation>Ein Profil braucht einen Namen.</translation>
    </message>
    <message>
        <source>The profile could not be saved: &quot;%1&quot; cannot be written (%2).</source>
        <translation>Das Profil konnte nicht gespeichert werden: &quot;%1&quot; kann nicht geschrieben werden (%2).</translation>
    </message>
    <message>
        <source>The profile could not be saved: &quot;%1&quot; cannot be written.</source>
        <translation>Das Profil konnte nicht gespeichert werden: &quot;%1&quot; kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>SaveAsDialog</name>
    <message>
        <source>Save AS</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Please name this new profile:</source>
        <translation>Bitte benennen Sie das neue Profil:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>First select a file(s)!</source>
        <translation>Wählen Sie zuerst eine oder mehrere Dateien!</translation>
    </message>
    <message>
        <source>Can&apos;t found  library file for selected profile!</source>
        <translation>Die Bibliotheksdatei des gewählten Profils wurde nicht gefunden!</translation>
    </message>
    <message>
        <source>Advanced Profile Settings</source>
        <translation>Erweiterte Profileinstellungen</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Profil:</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Speichern…</translation>
    </message>
    <message>
        <source> Audio </source>
        <translation> Audio </translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>Abtastrate:</translation>
    </message>
    <message>
        <source> Encoder: </source>
        <translation> Encoder: </translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Kanäle:</translation>
    </message>
    <message>
        <source>BitRate :</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cannot found  library file for selected profile!</source>
        <translation>Die Bibliotheksdatei des gewählten Profils wurde nicht gefunden!</translation>
    </message>
    <message>
        <source>Default profile can&apos;t be overwritten, please use another name.</source>
        <translation>Das Standardprofil kann nicht überschrieben werden, bitte wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>Would you like to replace the existing profile  %1 ?</source>
        <translation>Möchten Sie das vorhandene Profil  %1  ersetzen?</translation>
    </message>
</context>
<context>
    <name>SourceProber</name>
    <message>
        <source>The converter cannot be started: %1. %2 was not added.</source>
        <translation>Der Konverter kann nicht gestartet werden: %1. %2 wurde nicht hinzugefügt.</translation>
    </message>
    <message>
        <source>Video or audio file: &quot;%1&quot;  is not valid and fails to load. </source>
        <translation>Video- oder Audiodatei: &quot;%1&quot;  ist ungültig und kann nicht geladen werden. </translation>
    </message>
    <message>
        <source>Video or audio file: &quot;%1&quot;  can&apos;t be added: no output file name for it fits in the destination folder.</source>
        <translation>Video- oder Audiodatei: &quot;%1&quot;  kann nicht hinzugefügt werden: Kein Ausgabedateiname dafür passt in den Zielordner.</translation>
    </message>
</context>
<context>
    <name>TimeText</name>
    <message>
        <source>&apos;%1&apos; is not a valid time</source>
        <translation>&apos;%1&apos; ist keine gültige Zeit</translation>
    </message>
</context>
<context>
    <name>ToolChannel</name>
    <message>
        <source>the tool&apos;s pipe could not be created</source>
        <translation>die Pipe des Werkzeugs konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1 in %2 is not an executable file</source>
        <translation>%1 in %2 ist keine ausführbare Datei</translation>
    </message>
    <message>
        <source>%1 is missing from %2</source>
        <translation>%1 fehlt in %2</translation>
    </message>
    <message>
        <source>%1 cannot be run (%2)</source>
        <translation>%1 kann nicht ausgeführt werden (%2)</translation>
    </message>
</context>
<context>
    <name>TrimDialog</name>
    <message>
        <source>Trim</source>
        <translation>Schnitt</translation>
    </message>
    <message>
        <source>Set Start Point</source>
        <translation>Startpunkt setzen</translation>
    </message>
    <message>
        <source>Set End Poiont</source>
        <translation>Endpunkt setzen</translation>
    </message>
    <message>
        <source>Set Start Time:</source>
        <translation>Startzeit:</translation>
    </message>
    <message>
        <source>Set End Time:</source>
        <translation>Endzeit:</translation>
    </message>
    <message>
        <source>Selected Length:</source>
        <translation>Gewählte Länge:</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>User path is not valid!<byte value="xd"/>
<byte value="xd"/>
Program terminate!</source>
        <translation>Der Benutzerpfad ist ungültig!<byte value="xd"/>
<byte value="xd"/>
Das Programm wird beendet!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory  \%1 !</source>
        <translation>Der Ordner  \%1  kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \My Documents !</source>
        <translation>Der Ordner \My Documents kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \KESTO !</source>
        <translation>Der Ordner \KESTO kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \PROG-NAME !</source>
        <translation>Der Ordner \PROG-NAME kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \profile !</source>
        <translation>Der Ordner \profile kann nicht angelegt werden!</translation>
    </message>
</context>
<context>
    <name>X11Display</name>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY ist nicht gesetzt</translation>
    </message>
    <message>
        <source>the display %1 cannot be opened</source>
        <translation>die Anzeige %1 kann nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>kesto-convert</name>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Zeigt diese Hilfe und endet.</translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation>Zeigt die Version und endet.</translation>
    </message>
    <message>
        <source>Lists the profiles, one a line, and ends.</source>
        <translation>Listet die Profile auf, eines je Zeile, und endet.</translation>
    </message>
    <message>
        <source>The profile, as --list-profiles names it (letter case does not matter). Default: the first profile.</source>
        <translation>Das Profil, wie --list-profiles es nennt (Groß- und Kleinschreibung egal). Standard: das erste Profil.</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>Audio quality: high, normal or low. Default: normal.</source>
        <translation>Audioqualität: high, normal oder low. Standard: normal.</translation>
    </message>
    <message>
        <source>LEVEL</source>
        <translation>STUFE</translation>
    </message>
    <message>
        <source>Destination folder; a missing last level is created. Default: ~/KESTO.</source>
        <translation>Zielordner; eine fehlende letzte Ebene wird angelegt. Standard: ~/KESTO.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>ORDNER</translation>
    </message>
    <message>
        <source>Converts from this time of the source on.</source>
        <translation>Konvertiert ab dieser Zeit der Quelle.</translation>
    </message>
    <message>
        <source>Converts this long a span (not with --end).</source>
        <translation>Konvertiert einen Abschnitt dieser Länge (nicht mit --end).</translation>
    </message>
    <message>
        <source>Converts up to this time of the source (not with --length).</source>
        <translation>Konvertiert bis zu dieser Zeit der Quelle (nicht mit --length).</translation>
    </message>
    <message>
        <source>Volume in percent, 0 to 400. Default: 100.</source>
        <translation>Lautstärke in Prozent, 0 bis 400. Standard: 100.</translation>
    </message>
    <message>
        <source>PERCENT</source>
        <translation>PROZENT</translation>
    </message>
    <message>
        <source>Output file name for a single FILE; the profile&apos;s extension is put on it.</source>
        <translation>Name der Ausgabedatei für eine einzelne FILE; die Endung des Profils wird angefügt.</translation>
    </message>
    <message>
        <source>Re-encodes audio that already is what the profile asks for, instead of copying it.</source>
        <translation>Kodiert Ton neu, der schon dem Profil entspricht, statt ihn zu kopieren.</translation>
    </message>
    <message>
        <source>Usage: kesto-convert [options] FILE...</source>
        <translation>Aufruf: kesto-convert [Optionen] FILE...</translation>
    </message>
    <message>
        <source>
Exit status: 0 when every file was converted, 1 when a file was refused or failed, 2 for a usage
error, 130 when interrupted with Ctrl-C.
</source>
        <translation>
Exit-Status: 0, wenn jede Datei konvertiert wurde, 1, wenn eine Datei abgelehnt wurde oder fehlschlug,
2 bei einem Aufruffehler, 130 bei Abbruch mit Strg-C.
</translation>
    </message>
    <message>
        <source>--%1 is given more than once</source>
        <translation>--%1 ist mehr als einmal angegeben</translation>
    </message>
    <message>
        <source>--quality takes high, normal or low, not &quot;%1&quot;</source>
        <translation>--quality nimmt high, normal oder low, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--dest needs a folder</source>
        <translation>--dest braucht einen Ordner</translation>
    </message>
    <message>
        <source>--volume takes a whole number from 0 to 400, not &quot;%1&quot;</source>
        <translation>--volume nimmt eine ganze Zahl von 0 bis 400, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no FILE to convert</source>
        <translation>keine FILE zum Konvertieren</translation>
    </message>
    <message>
        <source>--output names the output of a single FILE</source>
        <translation>--output benennt die Ausgabe einer einzelnen FILE</translation>
    </message>
    <message>
        <source>--output takes a file name without a folder; --dest sets the folder</source>
        <translation>--output nimmt einen Dateinamen ohne Ordner; --dest legt den Ordner fest</translation>
    </message>
    <message>
        <source>there is no profile &quot;%1&quot;; --list-profiles lists them</source>
        <translation>es gibt kein Profil &quot;%1&quot;; --list-profiles listet sie auf</translation>
    </message>
    <message>
        <source>the converter could not be started: </source>
        <translation>der Konverter konnte nicht gestartet werden: </translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the output file name does not fit in the destination folder</source>
        <translation>&quot;%1&quot;: der Name der Ausgabedatei passt nicht in den Zielordner</translation>
    </message>
    <message>
        <source>failed (%1)</source>
        <translation>fehlgeschlagen (%1)</translation>
    </message>
    <message>
        <source>the converter gave up</source>
        <translation>der Konverter hat aufgegeben</translation>
    </message>
    <message>
        <source>converted -&gt; </source>
        <translation>konvertiert -&gt; </translation>
    </message>
    <message>
        <source>Converted: %1, refused: %2, failed: %3</source>
        <translation>Konvertiert: %1, abgelehnt: %2, fehlgeschlagen: %3</translation>
    </message>
    <message>
        <source>Interrupted. </source>
        <translation>Abgebrochen. </translation>
    </message>
    <message>
        <source>, not converted: %1</source>
        <translation>, nicht konvertiert: %1</translation>
    </message>
    <message>
        <source>  converted      %1 -&gt; %2</source>
        <translation>  konvertiert        %1 -&gt; %2</translation>
    </message>
    <message>
        <source>  refused        %1</source>
        <translation>  abgelehnt          %1</translation>
    </message>
    <message>
        <source>  failed         %1 (%2)</source>
        <translation>  fehlgeschlagen     %1 (%2)</translation>
    </message>
    <message>
        <source>  failed         %1 -&gt; %2 (%3)</source>
        <translation>  fehlgeschlagen     %1 -&gt; %2 (%3)</translation>
    </message>
    <message>
        <source>  interrupted    %1</source>
        <translation>  abgebrochen        %1</translation>
    </message>
    <message>
        <source>  not converted  %1</source>
        <translation>  nicht konvertiert  %1</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>--%1: &quot;%2&quot; is not a time HH:MM:SS (hours 00 to 23, minutes and seconds 00 to 59)</source>
        <translation>--%1: &quot;%2&quot; ist keine Zeit HH:MM:SS (Stunden 00 bis 23, Minuten und Sekunden 00 bis 59)</translation>
    </message>
    <message>
        <source>--length and --end cannot be given together</source>
        <translation>--length und --end können nicht zusammen angegeben werden</translation>
    </message>
    <message>
        <source>the end of the span (--start plus --length) is not a time of day</source>
        <translation>das Ende des Abschnitts (--start plus --length) ist keine Uhrzeit</translation>
    </message>
    <message>
        <source>--end is earlier than --start</source>
        <translation>--end liegt vor --start</translation>
    </message>
    <message>
        <source>its duration is not known, so it cannot be trimmed</source>
        <translation>ihre Dauer ist unbekannt, daher kann sie nicht geschnitten werden</translation>
    </message>
    <message>
        <source>the span %1 to %2 does not fit its duration %3</source>
        <translation>der Abschnitt %1 bis %2 passt nicht in ihre Dauer %3</translation>
    </message>
    <message>
        <source>Try &apos;kesto-convert --help&apos; for more information.</source>
        <translation>Mehr dazu mit &apos;kesto-convert --help&apos;.</translation>
    </message>
    <message>
        <source>Normalises each file to this integrated loudness, -70 to -5 LUFS (e.g. -16), with one gain; not with --volume.</source>
        <translation>Normalisiert jede Datei mit einer Verstärkung auf diese integrierte Lautheit, -70 bis -5 LUFS (z. B. -16); nicht mit --volume.</translation>
    </message>
    <message>
        <source>The true-peak ceiling of --loudness, -20 to 0 dBTP. Default: -1.</source>
        <translation>Die True-Peak-Obergrenze von --loudness, -20 bis 0 dBTP. Standard: -1.</translation>
    </message>
    <message>
        <source>Prints each FILE&apos;s integrated loudness, loudness range and true peak, one line a file, and converts nothing.</source>
        <translation>Gibt für jede FILE die integrierte Lautheit, den Lautheitsbereich und den True Peak aus, eine Zeile je Datei, und konvertiert nichts.</translation>
    </message>
    <message>
        <source>--loudness takes a level from -70 to -5 LUFS, not &quot;%1&quot;</source>
        <translation>--loudness nimmt einen Pegel von -70 bis -5 LUFS, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--volume and --loudness exclude each other</source>
        <translation>--volume und --loudness schließen einander aus</translation>
    </message>
    <message>
        <source>--true-peak takes a ceiling from -20 to 0 dBTP, not &quot;%1&quot;</source>
        <translation>--true-peak nimmt eine Obergrenze von -20 bis 0 dBTP, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--true-peak needs --loudness</source>
        <translation>--true-peak braucht --loudness</translation>
    </message>
    <message>
        <source>--replaygain and --loudness exclude each other</source>
        <translation>--replaygain und --loudness schließen einander aus</translation>
    </message>
    <message>
        <source>no FILE to measure</source>
        <translation>keine FILE zum Messen</translation>
    </message>
    <message>
        <source>it could not be measured</source>
        <translation>sie konnte nicht gemessen werden</translation>
    </message>
    <message>
        <source>Extracts the audio of video and audio files into audio files, several at once, with the
profiles, quality levels and destination rules of the desktop program.</source>
        <translation>Extrahiert den Ton von Video- und Audiodateien in Audiodateien, mehrere gleichzeitig, mit den
Profilen, Qualitätsstufen und Zielregeln des Desktop-Programms.</translation>
    </message>
    <message>
        <source>Converts N files at once, sharing the processors. Default: one per processor; 1: one after the other.</source>
        <translation>Konvertiert N Dateien gleichzeitig und teilt die Prozessoren. Standard: eine je Prozessor; 1: eine nach der anderen.</translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to 256, not &quot;%1&quot;</source>
        <translation>--jobs nimmt eine ganze Zahl von 1 bis 256, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 running, %2 of %3 done</source>
        <translation>%1 in Arbeit, %2 von %3 fertig</translation>
    </message>
    <message>
        <source>%1x realtime</source>
        <translation>%1x Echtzeit</translation>
    </message>
    <message>
        <source>Puts the files found in a FOLDER into a folder of its name in the destination, with the same folders below it.</source>
        <translation>Legt die in einem Ordner gefundenen Dateien in einen Ordner seines Namens im Ziel, mit denselben Unterordnern.</translation>
    </message>
    <message>
        <source>Does not convert a file again whose output is there already whole (of the source&apos;s length); a part file is converted anew.</source>
        <translation>Konvertiert keine Datei erneut, deren Ausgabe schon vollständig vorhanden ist (in der Länge der Quelle); eine Teildatei wird neu konvertiert.</translation>
    </message>
    <message>
        <source>Converts each chapter of a file into a file of its own (&quot;NN - TITLE&quot;); a cue sheet of the same name beside an audio file gives its tracks.</source>
        <translation>Konvertiert jedes Kapitel einer Datei in eine eigene Datei (&quot;NN - TITLE&quot;); ein gleichnamiges Cue-Sheet neben einer Audiodatei gibt deren Titel vor.</translation>
    </message>
    <message>
        <source>Splits the single FILE by the tracks of this cue sheet.</source>
        <translation>Teilt die einzelne FILE nach den Titeln dieses Cue-Sheets.</translation>
    </message>
    <message>
        <source>Splits the single FILE by a list of times and titles, one a line (&quot;00:00 Intro&quot;, &quot;1:02:03 Part two&quot;).</source>
        <translation>Teilt die einzelne FILE nach einer Liste von Zeiten und Titeln, eine je Zeile (&quot;00:00 Intro&quot;, &quot;1:02:03 Teil zwei&quot;).</translation>
    </message>
    <message>
        <source>Writes MP3 tags as ID3v2.3 (for car radios and older players) instead of 2.4.</source>
        <translation>Schreibt MP3-Tags als ID3v2.3 (für Autoradios und ältere Player) statt 2.4.</translation>
    </message>
    <message>
        <source>Video or audio files to convert; a folder stands for the media files below it.</source>
        <translation>Zu konvertierende Video- oder Audiodateien; ein Ordner steht für die Mediendateien darin.</translation>
    </message>
    <message>
        <source>--cue and --chapters do not go together</source>
        <translation>--cue und --chapters passen nicht zusammen</translation>
    </message>
    <message>
        <source>%1 splits a single FILE</source>
        <translation>%1 teilt eine einzelne FILE</translation>
    </message>
    <message>
        <source>%1 does not go with a span or --output</source>
        <translation>%1 passt nicht zu einem Abschnitt oder --output</translation>
    </message>
    <message>
        <source>--split-chapters does not go with a span or --output</source>
        <translation>--split-chapters passt nicht zu einem Abschnitt oder --output</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the chapter list cannot be read</source>
        <translation>&quot;%1&quot;: die Kapitelliste kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the chapters are refused: %2</source>
        <translation>&quot;%1&quot;: die Kapitel werden abgelehnt: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the chapters&apos; output file names do not fit in the destination folder</source>
        <translation>&quot;%1&quot;: die Namen der Ausgabedateien der Kapitel passen nicht in den Zielordner</translation>
    </message>
    <message>
        <source>, skipped: %1</source>
        <translation>, übersprungen: %1</translation>
    </message>
    <message>
        <source>, not media: %1, could not be read: %2</source>
        <translation>, keine Medien: %1, nicht lesbar: %2</translation>
    </message>
    <message>
        <source>  skipped        %1 (%2 exists)</source>
        <translation>  übersprungen       %1 (%2 existiert)</translation>
    </message>
    <message>
        <source>  not media      %1</source>
        <translation>  keine Medien       %1</translation>
    </message>
    <message>
        <source>  unreadable     %1</source>
        <translation>  unlesbar           %1</translation>
    </message>
    <message>
        <source>Audio that is copied gets ReplayGain track gain and peak tags (MP3, MP4); not with --loudness.</source>
        <translation>Kopierter Ton erhält ReplayGain-Tags für Titelverstärkung und Spitze (MP3, MP4); nicht mit --loudness.</translation>
    </message>
</context>
<context>
    <name>kesto-converter</name>
    <message>
        <source>Usage: kesto-converter [FILE...]
Opens the window of KESTO FLV to MP3 Converter and adds each FILE to its job list. When the program
already runs on this X display, the files go to its window, which comes to the front.

Options:
  -h, --help     Shows this help and ends.
  -V, --version  Shows the version and ends.
</source>
        <translation>Aufruf: kesto-converter [FILE...]
Öffnet das Fenster von KESTO FLV to MP3 Converter und fügt jede FILE seiner Auftragsliste hinzu. Läuft das
Programm auf dieser X-Anzeige bereits, gehen die Dateien an sein Fenster, das nach vorn kommt.

Optionen:
  -h, --help     Zeigt diese Hilfe und endet.
  -V, --version  Zeigt die Version und endet.
</translation>
    </message>
    <message>
        <source>kesto-converter: unknown option &apos;%1&apos;
</source>
        <translation>kesto-converter: unbekannte Option &apos;%1&apos;
</translation>
    </message>
    <message>
        <source>%1 needs an X11 display: its player is embedded through X11. On a Wayland desktop it runs through XWayland; start XWayland or choose an X11 session (%2).</source>
        <translation>%1 braucht eine X11-Anzeige: Sein Player wird über X11 eingebettet. Auf einem Wayland-Desktop läuft es über XWayland; starten Sie XWayland oder wählen Sie eine X11-Sitzung (%2).</translation>
    </message>
</context>
</TS>
