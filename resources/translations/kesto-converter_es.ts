<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About - KESTO  FLV to MP3 Converter</source>
        <translation>Acerca de - KESTO  FLV to MP3 Converter</translation>
    </message>
    <message>
        <source>KESTO FLV to MP3 Converter Version </source>
        <translation>KESTO FLV to MP3 Converter versión </translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Soporte:</translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation>Sitio web:</translation>
    </message>
</context>
<context>
    <name>AfterDone</name>
    <message>
        <source>Can&apos;t  Hiberate !</source>
        <translation>¡No se puede hibernar!</translation>
    </message>
    <message>
        <source>Can&apos;t  StandBy !</source>
        <translation>¡No se puede suspender!</translation>
    </message>
    <message>
        <source>System Message</source>
        <translation>Mensaje del sistema</translation>
    </message>
    <message>
        <source> is running!<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation> se está ejecutando.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>NO Hiberate or Standby!</source>
        <translation>¡NO se puede hibernar ni suspender!</translation>
    </message>
    <message>
        <source>NO Turning off!</source>
        <translation>¡NO se puede apagar!</translation>
    </message>
</context>
<context>
    <name>BatchClock</name>
    <message>
        <source>%1 left · %2× realtime</source>
        <translation>quedan %1 · %2× tiempo real</translation>
    </message>
</context>
<context>
    <name>BatchDriver</name>
    <message>
        <source>no free output file name</source>
        <translation>ningún nombre libre para el archivo de salida</translation>
    </message>
</context>
<context>
    <name>ChapterMenu</name>
    <message>
        <source>The list of times is refused: %1.</source>
        <translation>Se rechaza la lista de tiempos: %1.</translation>
    </message>
    <message>
        <source>The chapters are refused: %1.</source>
        <translation>Se rechazan los capítulos: %1.</translation>
    </message>
    <message>
        <source>The chapters&apos; output file names do not fit in the destination folder.</source>
        <translation>Los nombres de los archivos de salida de los capítulos no caben en la carpeta de destino.</translation>
    </message>
    <message>
        <source>Split into %1 chapters</source>
        <translation>Dividir en %1 capítulos</translation>
    </message>
    <message>
        <source>Split by a list of times...</source>
        <translation>Dividir según una lista de tiempos...</translation>
    </message>
    <message>
        <source>Split by a list of times</source>
        <translation>Dividir según una lista de tiempos</translation>
    </message>
    <message>
        <source>One line a chapter, its start first: &quot;00:00 Intro&quot;, &quot;1:02:03 Part two&quot;</source>
        <translation>Una línea por capítulo, primero su inicio: &quot;00:00 Intro&quot;, &quot;1:02:03 Segunda parte&quot;</translation>
    </message>
</context>
<context>
    <name>ChapterReader</name>
    <message>
        <source>the converter could not be started: </source>
        <translation>no se pudo iniciar el conversor: </translation>
    </message>
    <message>
        <source>the converter took too long to read its chapters</source>
        <translation>el conversor tardó demasiado en leer sus capítulos</translation>
    </message>
    <message>
        <source>the converter could not read its chapters</source>
        <translation>el conversor no pudo leer sus capítulos</translation>
    </message>
</context>
<context>
    <name>Chapters</name>
    <message>
        <source>line %1: </source>
        <translation>línea %1: </translation>
    </message>
    <message>
        <source>%1 does not come after the time before it (%2)</source>
        <translation>%1 no va después del tiempo anterior (%2)</translation>
    </message>
    <message>
        <source>%1 lies past the end of the source (%2)</source>
        <translation>%1 queda después del final del origen (%2)</translation>
    </message>
    <message>
        <source>no chapters in it</source>
        <translation>no contiene capítulos</translation>
    </message>
    <message>
        <source>chapter %1 ends before it starts</source>
        <translation>el capítulo %1 termina antes de empezar</translation>
    </message>
    <message>
        <source>line %1: a second FILE; the sheet must be of one audio file</source>
        <translation>línea %1: un segundo FILE; la hoja debe ser de un solo archivo de audio</translation>
    </message>
    <message>
        <source>line %1: INDEX needs a number and a time mm:ss:ff</source>
        <translation>línea %1: INDEX necesita un número y un tiempo mm:ss:ff</translation>
    </message>
    <message>
        <source>line %1: the TRACK has no INDEX 01</source>
        <translation>línea %1: el TRACK no tiene INDEX 01</translation>
    </message>
    <message>
        <source>line %1: &quot;%2&quot; does not start with a time such as 1:02:03</source>
        <translation>línea %1: &quot;%2&quot; no empieza por un tiempo como 1:02:03</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Stop converting?</source>
        <translation>¿Detener la conversión?</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Simultaneous conversions</source>
        <translation>Conversiones simultáneas</translation>
    </message>
</context>
<context>
    <name>DesktopAnnouncer</name>
    <message>
        <source>%1 files converted, %2 failed</source>
        <translation>Archivos convertidos: %1, fallidos: %2</translation>
    </message>
</context>
<context>
    <name>DestinationFolder</name>
    <message>
        <source>Destination folder is not valid.<byte value="xd"/>
<byte value="xd"/>
Please input another folder.</source>
        <translation>La carpeta de destino no es válida.<byte value="xd"/>
<byte value="xd"/>
Introduzca otra carpeta.</translation>
    </message>
    <message>
        <source>Create a new folder? </source>
        <translation>¿Crear una carpeta nueva? </translation>
    </message>
    <message>
        <source>Please select a folder:</source>
        <translation>Elija una carpeta:</translation>
    </message>
</context>
<context>
    <name>EffectDialog</name>
    <message>
        <source>Effect</source>
        <translation>Efecto</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reiniciar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Podcast -16 LUFS</source>
        <translation>Pódcast -16 LUFS</translation>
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
        <translation>Radiodifusión -23 LUFS (EBU R128)</translation>
    </message>
    <message>
        <source>Loudness</source>
        <translation>Sonoridad</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivada</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizada</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>The help file could not be opened: no program for web pages (HTML files) is set up on this desktop.<byte value="xd"/>
<byte value="xd"/>
Open it in a web browser, for example with File &gt; Open File:<byte value="xd"/>
%1</source>
        <translation>No se pudo abrir el archivo de ayuda: en este escritorio no hay ningún programa configurado para páginas web (archivos HTML).<byte value="xd"/>
<byte value="xd"/>
Ábralo en un navegador web, por ejemplo con Archivo &gt; Abrir archivo:<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source> Help file is constructing !</source>
        <translation> ¡El archivo de ayuda está en preparación!</translation>
    </message>
</context>
<context>
    <name>JobList</name>
    <message>
        <source>Source</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destino</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>%1 is being converted, so it keeps its settings and its output file as they are. Change them when its conversion is over.</source>
        <translation>%1 se está convirtiendo, así que conserva sus ajustes y su archivo de salida tal como están. Cámbielos cuando termine la conversión.</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>listo</translation>
    </message>
</context>
<context>
    <name>JobListController</name>
    <message>
        <source>Probing  %1 ...</source>
        <translation>Analizando  %1 ...</translation>
    </message>
    <message>
        <source>Flash Video Format(*.flv) (*.flv)</source>
        <translation>Formato de vídeo Flash(*.flv) (*.flv)</translation>
    </message>
    <message>
        <source>Supported Files(*.*) (*)</source>
        <translation>Archivos compatibles(*.*) (*)</translation>
    </message>
    <message>
        <source>Folder (every media file below it) (*)</source>
        <translation>Carpeta (todos los archivos multimedia que contiene) (*)</translation>
    </message>
    <message>
        <source>Files added: %1. Not media: %2. Could not be read: %3.</source>
        <translation>Archivos añadidos: %1. No multimedia: %2. Ilegibles: %3.</translation>
    </message>
    <message>
        <source> The log lists them.</source>
        <translation> El registro los enumera.</translation>
    </message>
    <message>
        <source>looking for media files</source>
        <translation>buscando archivos multimedia</translation>
    </message>
    <message>
        <source>probing %1 of %2</source>
        <translation>analizando %1 de %2</translation>
    </message>
</context>
<context>
    <name>LibraryFile</name>
    <message>
        <source>negative length at byte %1</source>
        <translation>longitud negativa en el byte %1</translation>
    </message>
    <message>
        <source>nested list at byte %1</source>
        <translation>lista anidada en el byte %1</translation>
    </message>
    <message>
        <source>unknown value type at byte %1</source>
        <translation>tipo de valor desconocido en el byte %1</translation>
    </message>
    <message>
        <source>file ends inside a record at byte %1</source>
        <translation>el archivo termina en medio de un registro en el byte %1</translation>
    </message>
    <message>
        <source>record %1 has no component stream signature</source>
        <translation>el registro %1 no tiene firma de flujo de componente</translation>
    </message>
    <message>
        <source>record %1 is not a combo box</source>
        <translation>el registro %1 no es un cuadro combinado</translation>
    </message>
    <message>
        <source>record %1 is &quot;%2&quot;, not %3</source>
        <translation>el registro %1 es &quot;%2&quot;, no %3</translation>
    </message>
    <message>
        <source>property %1 of record %2 has the wrong type at byte %3</source>
        <translation>la propiedad %1 del registro %2 tiene un tipo incorrecto en el byte %3</translation>
    </message>
    <message>
        <source>record %1 has child components</source>
        <translation>el registro %1 tiene componentes hijos</translation>
    </message>
    <message>
        <source>record %1 chooses entry %2 of %3</source>
        <translation>el registro %1 elige la entrada %2 de %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file</source>
        <translation>&quot;%1&quot; no es un archivo</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>&quot;%1&quot; no se puede leer: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too large for a library file</source>
        <translation>&quot;%1&quot; es demasiado grande para un archivo de biblioteca</translation>
    </message>
</context>
<context>
    <name>LogWindow</name>
    <message>
        <source>LOG</source>
        <translation>REGISTRO</translation>
    </message>
    <message>
        <source>You are welcome!</source>
        <translation>¡Bienvenido!</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>add  movies</source>
        <translation>añadir  vídeos</translation>
    </message>
    <message>
        <source>select  start time  and end  time</source>
        <translation>elegir  inicio  y fin</translation>
    </message>
    <message>
        <source>what can I help you?</source>
        <translation>¿En qué puedo ayudarle?</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Effect</source>
        <translation>Efecto</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>  Move Up</source>
        <translation>  Subir</translation>
    </message>
    <message>
        <source>    MoveDown</source>
        <translation>    Bajar</translation>
    </message>
    <message>
        <source>     Remove</source>
        <translation>     Quitar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vaciar</translation>
    </message>
    <message>
        <source>Preview the source file</source>
        <translation>Vista previa del archivo de origen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Perfil:</translation>
    </message>
    <message>
        <source>Audio Quality:</source>
        <translation>Calidad:</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>Advanced Profile Settings</source>
        <translation>Ajustes avanzados del perfil</translation>
    </message>
    <message>
        <source>Destination:</source>
        <translation>Destino:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Elegir</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>After  Done :</source>
        <translation>Al terminar :</translation>
    </message>
    <message>
        <source>No Action</source>
        <translation>Ninguna acción</translation>
    </message>
    <message>
        <source>Browse Output</source>
        <translation>Abrir la carpeta</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Apagar</translation>
    </message>
    <message>
        <source>Hibernate</source>
        <translation>Hibernar</translation>
    </message>
    <message>
        <source>Stand By</source>
        <translation>Suspender</translation>
    </message>
    <message>
        <source>Please   add   file(s)</source>
        <translation>Añada   uno o más   archivos</translation>
    </message>
    <message>
        <source>View Log</source>
        <translation>Ver el registro</translation>
    </message>
    <message>
        <source>The current conversion will fail if you exit KESTO FLV to MP3 Converter now.<byte value="xd"/>
<byte value="xd"/>
Do you want to continue?</source>
        <translation>La conversión en curso fallará si sale ahora de KESTO FLV to MP3 Converter.<byte value="xd"/>
<byte value="xd"/>
¿Desea continuar?</translation>
    </message>
    <message>
        <source>Keep folder structure</source>
        <translation>Mantener las carpetas</translation>
    </message>
    <message>
        <source>Skip files already converted</source>
        <translation>Omitir los ya convertidos</translation>
    </message>
</context>
<context>
    <name>OutputNameEditor</name>
    <message>
        <source>File exists,rewrite?</source>
        <translation>El archivo ya existe. ¿Sobrescribirlo?</translation>
    </message>
    <message>
        <source>The output file name does not fit in the destination folder.</source>
        <translation>El nombre del archivo de salida no cabe en la carpeta de destino.</translation>
    </message>
    <message>
        <source>The file is being converted; its output name can be changed when the conversion is over.</source>
        <translation>El archivo se está convirtiendo; su nombre de salida se podrá cambiar cuando termine la conversión.</translation>
    </message>
</context>
<context>
    <name>OutputNameRules</name>
    <message>
        <source>An output file name %1.</source>
        <translation>Un nombre de archivo de salida %1.</translation>
    </message>
    <message>
        <source>%1 is the source file of the job in row %2, and a source is never overwritten. Choose another name.</source>
        <translation>%1 es el archivo de origen de la tarea de la fila %2, y un origen nunca se sobrescribe. Elija otro nombre.</translation>
    </message>
    <message>
        <source>%1 is already the output file of the job in row %2 (%3). Choose another name.</source>
        <translation>%1 ya es el archivo de salida de la tarea de la fila %2 (%3). Elija otro nombre.</translation>
    </message>
</context>
<context>
    <name>OutputPaths</name>
    <message>
        <source>can&apos;t contain &quot;/&quot; or a control character, or be &quot;.&quot; or &quot;..&quot;</source>
        <translation>no puede contener &quot;/&quot; ni un carácter de control, ni ser &quot;.&quot; o &quot;..&quot;</translation>
    </message>
</context>
<context>
    <name>PreviewController</name>
    <message>
        <source>First select a file in the filelist!</source>
        <translation>¡Elija primero un archivo de la lista!</translation>
    </message>
    <message>
        <source>The trim dialog works within one day (up to 23:59:59); this file lasts %1. It is converted whole.</source>
        <translation>El diálogo Cortar trabaja dentro de un día (hasta 23:59:59); este archivo dura %1. Se convierte entero.</translation>
    </message>
</context>
<context>
    <name>ProfileSelection</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; no es un número entero válido</translation>
    </message>
</context>
<context>
    <name>ProfileStore</name>
    <message>
        <source>A profile name %1.</source>
        <translation>Un nombre de perfil %1.</translation>
    </message>
    <message>
        <source>A profile name can have at most %1 characters, please use a shorter name.</source>
        <translation>Un nombre de perfil puede tener como máximo %1 caracteres; use un nombre más corto.</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; belongs to another file of the profile folder, please use another name.</source>
        <translation>El nombre &quot;%1&quot; pertenece a otro archivo de la carpeta de perfiles; use otro nombre.</translation>
    </message>
    <message>
        <source>A profile needs a name.</source>
        <translation>Un perfil necesita un nombre.</translation>
    </message>
    <message>
        <source>The profile could not be saved: &quot;%1&quot; cannot be written (%2).</source>
        <translation>No se pudo guardar el perfil: no se puede escribir &quot;%1&quot; (%2).</translation>
    </message>
    <message>
        <source>The profile could not be saved: &quot;%1&quot; cannot be written.</source>
        <translation>No se pudo guardar el perfil: no se puede escribir &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>SaveAsDialog</name>
    <message>
        <source>Save AS</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Please name this new profile:</source>
        <translation>Ponga un nombre a este perfil nuevo:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>First select a file(s)!</source>
        <translation>¡Elija primero uno o más archivos!</translation>
    </message>
    <message>
        <source>Can&apos;t found  library file for selected profile!</source>
        <translation>¡No se encuentra el archivo de biblioteca del perfil elegido!</translation>
    </message>
    <message>
        <source>Advanced Profile Settings</source>
        <translation>Ajustes avanzados del perfil</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Perfil:</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Nuevo…</translation>
    </message>
    <message>
        <source> Audio </source>
        <translation> Audio </translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>Frecuencia:</translation>
    </message>
    <message>
        <source> Encoder: </source>
        <translation> Codificador: </translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Canales:</translation>
    </message>
    <message>
        <source>BitRate :</source>
        <translation>Tasa de bits:</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Cannot found  library file for selected profile!</source>
        <translation>¡No se encuentra el archivo de biblioteca del perfil elegido!</translation>
    </message>
    <message>
        <source>Default profile can&apos;t be overwritten, please use another name.</source>
        <translation>El perfil predeterminado no se puede sobrescribir; use otro nombre.</translation>
    </message>
    <message>
        <source>Would you like to replace the existing profile  %1 ?</source>
        <translation>¿Desea reemplazar el perfil existente  %1 ?</translation>
    </message>
</context>
<context>
    <name>SourceProber</name>
    <message>
        <source>The converter cannot be started: %1. %2 was not added.</source>
        <translation>No se puede iniciar el conversor: %1. %2 no se ha añadido.</translation>
    </message>
    <message>
        <source>Video or audio file: &quot;%1&quot;  is not valid and fails to load. </source>
        <translation>Archivo de vídeo o audio: &quot;%1&quot;  no es válido y no se puede cargar. </translation>
    </message>
    <message>
        <source>Video or audio file: &quot;%1&quot;  can&apos;t be added: no output file name for it fits in the destination folder.</source>
        <translation>Archivo de vídeo o audio: &quot;%1&quot;  no se puede añadir: ningún nombre de archivo de salida cabe en la carpeta de destino.</translation>
    </message>
</context>
<context>
    <name>TimeText</name>
    <message>
        <source>&apos;%1&apos; is not a valid time</source>
        <translation>&apos;%1&apos; no es una hora válida</translation>
    </message>
</context>
<context>
    <name>ToolChannel</name>
    <message>
        <source>the tool&apos;s pipe could not be created</source>
        <translation>no se pudo crear la tubería de la herramienta</translation>
    </message>
    <message>
        <source>%1 in %2 is not an executable file</source>
        <translation>%1 en %2 no es un archivo ejecutable</translation>
    </message>
    <message>
        <source>%1 is missing from %2</source>
        <translation>falta %1 en %2</translation>
    </message>
    <message>
        <source>%1 cannot be run (%2)</source>
        <translation>%1 no se puede ejecutar (%2)</translation>
    </message>
</context>
<context>
    <name>TrimDialog</name>
    <message>
        <source>Trim</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Set Start Point</source>
        <translation>Fijar el inicio</translation>
    </message>
    <message>
        <source>Set End Poiont</source>
        <translation>Fijar el final</translation>
    </message>
    <message>
        <source>Set Start Time:</source>
        <translation>Hora de inicio:</translation>
    </message>
    <message>
        <source>Set End Time:</source>
        <translation>Hora de fin:</translation>
    </message>
    <message>
        <source>Selected Length:</source>
        <translation>Duración elegida:</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>User path is not valid!<byte value="xd"/>
<byte value="xd"/>
Program terminate!</source>
        <translation>¡La ruta del usuario no es válida!<byte value="xd"/>
<byte value="xd"/>
¡El programa termina!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory  \%1 !</source>
        <translation>¡No se puede crear la carpeta  \%1 !</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \My Documents !</source>
        <translation>¡No se puede crear la carpeta \My Documents!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \KESTO !</source>
        <translation>¡No se puede crear la carpeta \KESTO!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \PROG-NAME !</source>
        <translation>¡No se puede crear la carpeta \PROG-NAME!</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \profile !</source>
        <translation>¡No se puede crear la carpeta \profile!</translation>
    </message>
</context>
<context>
    <name>X11Display</name>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY no está definida</translation>
    </message>
    <message>
        <source>the display %1 cannot be opened</source>
        <translation>no se puede abrir la pantalla %1</translation>
    </message>
</context>
<context>
    <name>kesto-convert</name>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Muestra esta ayuda y termina.</translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation>Muestra la versión y termina.</translation>
    </message>
    <message>
        <source>Lists the profiles, one a line, and ends.</source>
        <translation>Lista los perfiles, uno por línea, y termina.</translation>
    </message>
    <message>
        <source>The profile, as --list-profiles names it (letter case does not matter). Default: the first profile.</source>
        <translation>El perfil, tal como lo nombra --list-profiles (sin distinguir mayúsculas). Por defecto: el primer perfil.</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NOMBRE</translation>
    </message>
    <message>
        <source>Audio quality: high, normal or low. Default: normal.</source>
        <translation>Calidad de audio: high, normal o low. Por defecto: normal.</translation>
    </message>
    <message>
        <source>LEVEL</source>
        <translation>NIVEL</translation>
    </message>
    <message>
        <source>Destination folder; a missing last level is created. Default: ~/KESTO.</source>
        <translation>Carpeta de destino; si falta el último nivel, se crea. Por defecto: ~/KESTO.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>CARPETA</translation>
    </message>
    <message>
        <source>Converts from this time of the source on.</source>
        <translation>Convierte desde este momento del origen.</translation>
    </message>
    <message>
        <source>Converts this long a span (not with --end).</source>
        <translation>Convierte un tramo de esta duración (no con --end).</translation>
    </message>
    <message>
        <source>Converts up to this time of the source (not with --length).</source>
        <translation>Convierte hasta este momento del origen (no con --length).</translation>
    </message>
    <message>
        <source>Volume in percent, 0 to 400. Default: 100.</source>
        <translation>Volumen en porcentaje, de 0 a 400. Por defecto: 100.</translation>
    </message>
    <message>
        <source>PERCENT</source>
        <translation>PORCENTAJE</translation>
    </message>
    <message>
        <source>Output file name for a single FILE; the profile&apos;s extension is put on it.</source>
        <translation>Nombre del archivo de salida para un único FILE; se le añade la extensión del perfil.</translation>
    </message>
    <message>
        <source>Re-encodes audio that already is what the profile asks for, instead of copying it.</source>
        <translation>Vuelve a codificar el audio que ya es como pide el perfil, en lugar de copiarlo.</translation>
    </message>
    <message>
        <source>Usage: kesto-convert [options] FILE...</source>
        <translation>Uso: kesto-convert [opciones] FILE...</translation>
    </message>
    <message>
        <source>
Exit status: 0 when every file was converted, 1 when a file was refused or failed, 2 for a usage
error, 130 when interrupted with Ctrl-C.
</source>
        <translation>
Estado de salida: 0 si se convirtieron todos los archivos, 1 si se rechazó o falló alguno, 2 si hay
un error de uso, 130 si se interrumpe con Ctrl-C.
</translation>
    </message>
    <message>
        <source>--%1 is given more than once</source>
        <translation>--%1 se indica más de una vez</translation>
    </message>
    <message>
        <source>--quality takes high, normal or low, not &quot;%1&quot;</source>
        <translation>--quality admite high, normal o low, no &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--dest needs a folder</source>
        <translation>--dest necesita una carpeta</translation>
    </message>
    <message>
        <source>--volume takes a whole number from 0 to 400, not &quot;%1&quot;</source>
        <translation>--volume admite un número entero de 0 a 400, no &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no FILE to convert</source>
        <translation>ningún FILE que convertir</translation>
    </message>
    <message>
        <source>--output names the output of a single FILE</source>
        <translation>--output nombra la salida de un único FILE</translation>
    </message>
    <message>
        <source>--output takes a file name without a folder; --dest sets the folder</source>
        <translation>--output admite un nombre de archivo sin carpeta; --dest fija la carpeta</translation>
    </message>
    <message>
        <source>there is no profile &quot;%1&quot;; --list-profiles lists them</source>
        <translation>no hay ningún perfil &quot;%1&quot;; --list-profiles los lista</translation>
    </message>
    <message>
        <source>the converter could not be started: </source>
        <translation>no se pudo iniciar el conversor: </translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the output file name does not fit in the destination folder</source>
        <translation>&quot;%1&quot;: el nombre del archivo de salida no cabe en la carpeta de destino</translation>
    </message>
    <message>
        <source>failed (%1)</source>
        <translation>falló (%1)</translation>
    </message>
    <message>
        <source>the converter gave up</source>
        <translation>el conversor se ha rendido</translation>
    </message>
    <message>
        <source>converted -&gt; </source>
        <translation>convertido -&gt; </translation>
    </message>
    <message>
        <source>Converted: %1, refused: %2, failed: %3</source>
        <translation>Convertidos: %1, rechazados: %2, fallidos: %3</translation>
    </message>
    <message>
        <source>Interrupted. </source>
        <translation>Interrumpido. </translation>
    </message>
    <message>
        <source>, not converted: %1</source>
        <translation>, sin convertir: %1</translation>
    </message>
    <message>
        <source>  converted      %1 -&gt; %2</source>
        <translation>  convertido     %1 -&gt; %2</translation>
    </message>
    <message>
        <source>  refused        %1</source>
        <translation>  rechazado      %1</translation>
    </message>
    <message>
        <source>  failed         %1 (%2)</source>
        <translation>  fallido        %1 (%2)</translation>
    </message>
    <message>
        <source>  failed         %1 -&gt; %2 (%3)</source>
        <translation>  fallido        %1 -&gt; %2 (%3)</translation>
    </message>
    <message>
        <source>  interrupted    %1</source>
        <translation>  interrumpido   %1</translation>
    </message>
    <message>
        <source>  not converted  %1</source>
        <translation>  sin convertir  %1</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrumpido</translation>
    </message>
    <message>
        <source>--%1: &quot;%2&quot; is not a time HH:MM:SS (hours 00 to 23, minutes and seconds 00 to 59)</source>
        <translation>--%1: &quot;%2&quot; no es una hora HH:MM:SS (horas de 00 a 23, minutos y segundos de 00 a 59)</translation>
    </message>
    <message>
        <source>--length and --end cannot be given together</source>
        <translation>--length y --end no se pueden indicar a la vez</translation>
    </message>
    <message>
        <source>the end of the span (--start plus --length) is not a time of day</source>
        <translation>el final del tramo (--start más --length) no es una hora del día</translation>
    </message>
    <message>
        <source>--end is earlier than --start</source>
        <translation>--end es anterior a --start</translation>
    </message>
    <message>
        <source>its duration is not known, so it cannot be trimmed</source>
        <translation>su duración es desconocida, así que no se puede recortar</translation>
    </message>
    <message>
        <source>the span %1 to %2 does not fit its duration %3</source>
        <translation>el tramo de %1 a %2 no cabe en su duración %3</translation>
    </message>
    <message>
        <source>Try &apos;kesto-convert --help&apos; for more information.</source>
        <translation>Pruebe &apos;kesto-convert --help&apos; para más información.</translation>
    </message>
    <message>
        <source>Normalises each file to this integrated loudness, -70 to -5 LUFS (e.g. -16), with one gain; not with --volume.</source>
        <translation>Normaliza cada archivo a esta sonoridad integrada, de -70 a -5 LUFS (p. ej. -16), con una sola ganancia; no con --volume.</translation>
    </message>
    <message>
        <source>The true-peak ceiling of --loudness, -20 to 0 dBTP. Default: -1.</source>
        <translation>El techo de pico real de --loudness, de -20 a 0 dBTP. Por defecto: -1.</translation>
    </message>
    <message>
        <source>Prints each FILE&apos;s integrated loudness, loudness range and true peak, one line a file, and converts nothing.</source>
        <translation>Muestra de cada FILE la sonoridad integrada, el rango de sonoridad y el pico real, una línea por archivo, y no convierte nada.</translation>
    </message>
    <message>
        <source>--loudness takes a level from -70 to -5 LUFS, not &quot;%1&quot;</source>
        <translation>--loudness admite un nivel de -70 a -5 LUFS, no &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--volume and --loudness exclude each other</source>
        <translation>--volume y --loudness se excluyen entre sí</translation>
    </message>
    <message>
        <source>--true-peak takes a ceiling from -20 to 0 dBTP, not &quot;%1&quot;</source>
        <translation>--true-peak admite un techo de -20 a 0 dBTP, no &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--true-peak needs --loudness</source>
        <translation>--true-peak necesita --loudness</translation>
    </message>
    <message>
        <source>--replaygain and --loudness exclude each other</source>
        <translation>--replaygain y --loudness se excluyen entre sí</translation>
    </message>
    <message>
        <source>no FILE to measure</source>
        <translation>ningún FILE que medir</translation>
    </message>
    <message>
        <source>it could not be measured</source>
        <translation>no se pudo medir</translation>
    </message>
    <message>
        <source>Extracts the audio of video and audio files into audio files, several at once, with the
profiles, quality levels and destination rules of the desktop program.</source>
        <translation>Extrae el audio de archivos de vídeo y audio a archivos de audio, varios a la vez, con los
perfiles, niveles de calidad y reglas de destino del programa de escritorio.</translation>
    </message>
    <message>
        <source>Converts N files at once, sharing the processors. Default: one per processor; 1: one after the other.</source>
        <translation>Convierte N archivos a la vez repartiendo los procesadores. Por defecto: uno por procesador; 1: uno tras otro.</translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to 256, not &quot;%1&quot;</source>
        <translation>--jobs admite un número entero de 1 a 256, no &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 running, %2 of %3 done</source>
        <translation>%1 en curso, %2 de %3 terminados</translation>
    </message>
    <message>
        <source>%1x realtime</source>
        <translation>%1x tiempo real</translation>
    </message>
    <message>
        <source>Puts the files found in a FOLDER into a folder of its name in the destination, with the same folders below it.</source>
        <translation>Pone los archivos hallados en una carpeta en una carpeta de su nombre en el destino, con las mismas subcarpetas.</translation>
    </message>
    <message>
        <source>Does not convert a file again whose output is there already whole (of the source&apos;s length); a part file is converted anew.</source>
        <translation>No vuelve a convertir un archivo cuya salida ya está entera (de la duración del origen); un archivo parcial se convierte de nuevo.</translation>
    </message>
    <message>
        <source>Converts each chapter of a file into a file of its own (&quot;NN - TITLE&quot;); a cue sheet of the same name beside an audio file gives its tracks.</source>
        <translation>Convierte cada capítulo de un archivo en un archivo propio (&quot;NN - TITLE&quot;); una hoja cue del mismo nombre junto a un archivo de audio da sus pistas.</translation>
    </message>
    <message>
        <source>Splits the single FILE by the tracks of this cue sheet.</source>
        <translation>Divide el único FILE según las pistas de esta hoja cue.</translation>
    </message>
    <message>
        <source>Splits the single FILE by a list of times and titles, one a line (&quot;00:00 Intro&quot;, &quot;1:02:03 Part two&quot;).</source>
        <translation>Divide el único FILE según una lista de tiempos y títulos, uno por línea (&quot;00:00 Intro&quot;, &quot;1:02:03 Segunda parte&quot;).</translation>
    </message>
    <message>
        <source>Writes MP3 tags as ID3v2.3 (for car radios and older players) instead of 2.4.</source>
        <translation>Escribe las etiquetas MP3 como ID3v2.3 (para autorradios y reproductores antiguos) en lugar de 2.4.</translation>
    </message>
    <message>
        <source>Video or audio files to convert; a folder stands for the media files below it.</source>
        <translation>Archivos de vídeo o audio que convertir; una carpeta representa los archivos multimedia que contiene.</translation>
    </message>
    <message>
        <source>--cue and --chapters do not go together</source>
        <translation>--cue y --chapters no van juntos</translation>
    </message>
    <message>
        <source>%1 splits a single FILE</source>
        <translation>%1 divide un único FILE</translation>
    </message>
    <message>
        <source>%1 does not go with a span or --output</source>
        <translation>%1 no va con un tramo ni con --output</translation>
    </message>
    <message>
        <source>--split-chapters does not go with a span or --output</source>
        <translation>--split-chapters no va con un tramo ni con --output</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the chapter list cannot be read</source>
        <translation>&quot;%1&quot;: no se puede leer la lista de capítulos</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the chapters are refused: %2</source>
        <translation>&quot;%1&quot;: se rechazan los capítulos: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the chapters&apos; output file names do not fit in the destination folder</source>
        <translation>&quot;%1&quot;: los nombres de los archivos de salida de los capítulos no caben en la carpeta de destino</translation>
    </message>
    <message>
        <source>, skipped: %1</source>
        <translation>, omitidos: %1</translation>
    </message>
    <message>
        <source>, not media: %1, could not be read: %2</source>
        <translation>, no multimedia: %1, ilegibles: %2</translation>
    </message>
    <message>
        <source>  skipped        %1 (%2 exists)</source>
        <translation>  omitido        %1 (%2 existe)</translation>
    </message>
    <message>
        <source>  not media      %1</source>
        <translation>  no multimedia  %1</translation>
    </message>
    <message>
        <source>  unreadable     %1</source>
        <translation>  ilegible       %1</translation>
    </message>
    <message>
        <source>Audio that is copied gets ReplayGain track gain and peak tags (MP3, MP4); not with --loudness.</source>
        <translation>El audio copiado recibe etiquetas ReplayGain de ganancia y pico de pista (MP3, MP4); no con --loudness.</translation>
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
        <translation>Uso: kesto-converter [FILE...]
Abre la ventana de KESTO FLV to MP3 Converter y añade cada FILE a su lista de tareas. Si el programa ya
se ejecuta en esta pantalla X, los archivos van a su ventana, que pasa al frente.

Opciones:
  -h, --help     Muestra esta ayuda y termina.
  -V, --version  Muestra la versión y termina.
</translation>
    </message>
    <message>
        <source>kesto-converter: unknown option &apos;%1&apos;
</source>
        <translation>kesto-converter: opción desconocida &apos;%1&apos;
</translation>
    </message>
    <message>
        <source>%1 needs an X11 display: its player is embedded through X11. On a Wayland desktop it runs through XWayland; start XWayland or choose an X11 session (%2).</source>
        <translation>%1 necesita una pantalla X11: su reproductor se integra a través de X11. En un escritorio Wayland funciona con XWayland; inicie XWayland o elija una sesión X11 (%2).</translation>
    </message>
</context>
</TS>
