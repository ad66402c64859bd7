<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About - KESTO  FLV to MP3 Converter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KESTO FLV to MP3 Converter Version </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AfterDone</name>
    <message>
        <source>Can&apos;t  Hiberate !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t  StandBy !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> is running!<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NO Hiberate or Standby!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NO Turning off!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchDriver</name>
    <message>
        <source>no free output file name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Stop converting?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DestinationFolder</name>
    <message>
        <source>Destination folder is not valid.<byte value="xd"/>
<byte value="xd"/>
Please input another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new folder? </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a folder:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EffectDialog</name>
    <message>
        <source>Effect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>The help file could not be opened: no program for web pages (HTML files) is set up on this desktop.<byte value="xd"/>
<byte value="xd"/>
Open it in a web browser, for example with File &gt; Open File:<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Help file is constructing !</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobList</name>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is being converted, so it keeps its settings and its output file as they are. Change them when its conversion is over.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ready</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobListController</name>
    <message>
        <source>Probing  %1 ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash Video Format(*.flv) (*.flv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supported Files(*.*) (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LibraryFile</name>
    <message>
        <source>negative length at byte %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nested list at byte %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown value type at byte %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file ends inside a record at byte %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>record %1 has no component stream signature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>record %1 is not a combo box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>record %1 is &quot;%2&quot;, not %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>property %1 of record %2 has the wrong type at byte %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>record %1 has child components</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>record %1 chooses entry %2 of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too large for a library file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogWindow</name>
    <message>
        <source>LOG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are welcome!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>add  movies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>select  start time  and end  time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>what can I help you?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Move Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    MoveDown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>     Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview the source file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Quality:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Profile Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After  Done :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hibernate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stand By</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please   add   file(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current conversion will fail if you exit KESTO FLV to MP3 Converter now.<byte value="xd"/>
<byte value="xd"/>
Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutputNameEditor</name>
    <message>
        <source>File exists,rewrite?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output file name does not fit in the destination folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is being converted; its output name can be changed when the conversion is over.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutputNameRules</name>
    <message>
        <source>An output file name %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is the source file of the job in row %2, and a source is never overwritten. Choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is already the output file of the job in row %2 (%3). Choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutputPaths</name>
    <message>
        <source>can&apos;t contain &quot;/&quot; or a control character, or be &quot;.&quot; or &quot;..&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewController</name>
    <message>
        <source>First select a file in the filelist!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The trim dialog works within one day (up to 23:59:59); this file lasts %1. It is converted whole.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileSelection</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileStore</name>
    <message>
        <source>A profile name %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A profile name can have at most %1 characters, please use a shorter name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; belongs to another file of the profile folder, please use another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A profile needs a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The profile could not be saved: &quot;%1&quot; cannot be written (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The profile could not be saved: &quot;%1&quot; cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveAsDialog</name>
    <message>
        <source>Save AS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please name this new profile:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>First select a file(s)!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t found  library file for selected profile!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Profile Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Audio </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Encoder: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BitRate :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot found  library file for selected profile!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default profile can&apos;t be overwritten, please use another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to replace the existing profile  %1 ?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SourceProber</name>
    <message>
        <source>The converter cannot be started: %1. %2 was not added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video or audio file: &quot;%1&quot;  is not valid and fails to load. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video or audio file: &quot;%1&quot;  can&apos;t be added: no output file name for it fits in the destination folder.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimeText</name>
    <message>
        <source>&apos;%1&apos; is not a valid time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolChannel</name>
    <message>
        <source>the tool&apos;s pipe could not be created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2 is not an executable file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is missing from %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be run (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrimDialog</name>
    <message>
        <source>Trim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Start Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set End Poiont</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Start Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set End Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected Length:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>User path is not valid!<byte value="xd"/>
<byte value="xd"/>
Program terminate!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t create directory  \%1 !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t create directory \My Documents !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t create directory \KESTO !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t create directory \PROG-NAME !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t create directory \profile !</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>X11Display</name>
    <message>
        <source>DISPLAY is not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the display %1 cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kesto-convert</name>
    <message>
        <source>Extracts the audio of video and audio files into audio files, one file after the other, with the
profiles, quality levels and destination rules of the desktop program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows this help and ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists the profiles, one a line, and ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The profile, as --list-profiles names it (letter case does not matter). Default: the first profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAME</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio quality: high, normal or low. Default: normal.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEVEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destination folder; a missing last level is created. Default: ~/KESTO.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converts from this time of the source on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converts this long a span (not with --end).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converts up to this time of the source (not with --length).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume in percent, 0 to 400. Default: 100.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PERCENT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output file name for a single FILE; the profile&apos;s extension is put on it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-encodes audio that already is what the profile asks for, instead of copying it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video or audio files to convert.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: kesto-convert [options] FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Exit status: 0 when every file was converted, 1 when a file was refused or failed, 2 for a usage
error, 130 when interrupted with Ctrl-C.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 is given more than once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--quality takes high, normal or low, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--dest needs a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--volume takes a whole number from 0 to 400, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no FILE to convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--output names the output of a single FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--output takes a file name without a folder; --dest sets the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no profile &quot;%1&quot;; --list-profiles lists them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the converter could not be started: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the output file name does not fit in the destination folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the converter gave up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>converted -&gt; </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converted: %1, refused: %2, failed: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interrupted. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, not converted: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  converted      %1 -&gt; %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  refused        %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  failed         %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  failed         %1 -&gt; %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  interrupted    %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  not converted  %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %1 [%2%3] %4x realtime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1: &quot;%2&quot; is not a time HH:MM:SS (hours 00 to 23, minutes and seconds 00 to 59)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--length and --end cannot be given together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the end of the span (--start plus --length) is not a time of day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--end is earlier than --start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its duration is not known, so it cannot be trimmed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the span %1 to %2 does not fit its duration %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
