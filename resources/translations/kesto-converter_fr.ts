<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About - KESTO  FLV to MP3 Converter</source>
        <translation>À propos - KESTO  FLV to MP3 Converter</translation>
    </message>
    <message>
        <source>KESTO FLV to MP3 Converter Version </source>
        <translation>KESTO FLV to MP3 Converter version </translation>
    </message>
    <message>
        <source>Support:</source>
        <translation>Assistance :</translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation>Site web :</translation>
    </message>
</context>
<context>
    <name>AfterDone</name>
    <message>
        <source>Can&apos;t  Hiberate !</source>
        <translation>Impossible de passer en veille prolongée !</translation>
    </message>
    <message>
        <source>Can&apos;t  StandBy !</source>
        <translation>Impossible de passer en veille !</translation>
    </message>
    <message>
        <source>System Message</source>
        <translation>Message du système</translation>
    </message>
    <message>
        <source> is running!<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation> est en cours d&apos;exécution !<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>NO Hiberate or Standby!</source>
        <translation>PAS de veille ni de veille prolongée !</translation>
    </message>
    <message>
        <source>NO Turning off!</source>
        <translation>PAS d&apos;arrêt !</translation>
    </message>
</context>
<context>
    <name>BatchClock</name>
    <message>
        <source>%1 left · %2× realtime</source>
        <translation>%1 restant · %2× temps réel</translation>
    </message>
</context>
<context>
    <name>BatchDriver</name>
    <message>
        <source>no free output file name</source>
        <translation>aucun nom libre pour le fichier de sortie</translation>
    </message>
</context>
<context>
    <name>ChapterMenu</name>
    <message>
        <source>The list of times is refused: %1.</source>
        <translation>La liste des temps est refusée : %1.</translation>
    </message>
    <message>
        <source>The chapters are refused: %1.</source>
        <translation>Les chapitres sont refusés : %1.</translation>
    </message>
    <message>
        <source>The chapters&apos; output file names do not fit in the destination folder.</source>
        <translation>Les noms des fichiers de sortie des chapitres ne tiennent pas dans le dossier de destination.</translation>
    </message>
    <message>
        <source>Split into %1 chapters</source>
        <translation>Diviser en %1 chapitres</translation>
    </message>
    <message>
        <source>Split by a list of times...</source>
        <translation>Diviser selon une liste de temps...</translation>
    </message>
    <message>
        <source>Split by a list of times</source>
        <translation>Diviser selon une liste de temps</translation>
    </message>
    <message>
        <source>One line a chapter, its start first: &quot;00:00 Intro&quot;, &quot;1:02:03 Part two&quot;</source>
        <translation>Une ligne par chapitre, son début d&apos;abord : &quot;00:00 Intro&quot;, &quot;1:02:03 Deuxième partie&quot;</translation>
    </message>
</context>
<context>
    <name>ChapterReader</name>
    <message>
        <source>the converter could not be started: </source>
        <translation>le convertisseur n&apos;a pas pu être lancé : </translation>
    </message>
    <message>
        <source>the converter took too long to read its chapters</source>
        <translation>le convertisseur a mis trop longtemps à lire ses chapitres</translation>
    </message>
    <message>
        <source>the converter could not read its chapters</source>
        <translation>le convertisseur n&apos;a pas pu lire ses chapitres</translation>
    </message>
</context>
<context>
    <name>Chapters</name>
    <message>
        <source>line %1: </source>
        <translation>ligne %1 : </translation>
    </message>
    <message>
        <source>%1 does not come after the time before it (%2)</source>
        <translation>%1 ne vient pas après le temps précédent (%2)</translation>
    </message>
    <message>
        <source>%1 lies past the end of the source (%2)</source>
        <translation>%1 se situe après la fin de la source (%2)</translation>
    </message>
    <message>
        <source>no chapters in it</source>
        <translation>elle ne contient aucun chapitre</translation>
    </message>
    <message>
        <source>chapter %1 ends before it starts</source>
        <translation>le chapitre %1 se termine avant de commencer</translation>
    </message>
    <message>
        <source>line %1: a second FILE; the sheet must be of one audio file</source>
        <translation>ligne %1 : un second FILE ; la feuille doit porter sur un seul fichier audio</translation>
    </message>
    <message>
        <source>line %1: INDEX needs a number and a time mm:ss:ff</source>
        <translation>ligne %1 : INDEX demande un numéro et un temps mm:ss:ff</translation>
    </message>
    <message>
        <source>line %1: the TRACK has no INDEX 01</source>
        <translation>ligne %1 : le TRACK n&apos;a pas d&apos;INDEX 01</translation>
    </message>
    <message>
        <source>line %1: &quot;%2&quot; does not start with a time such as 1:02:03</source>
        <translation>ligne %1 : &quot;%2&quot; ne commence pas par un temps tel que 1:02:03</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Stop converting?</source>
        <translation>Arrêter la conversion ?</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Simultaneous conversions</source>
        <translation>Conversions simultanées</translation>
    </message>
</context>
<context>
    <name>DesktopAnnouncer</name>
    <message>
        <source>%1 files converted, %2 failed</source>
        <translation>Fichiers convertis : %1, en échec : %2</translation>
    </message>
</context>
<context>
    <name>DestinationFolder</name>
    <message>
        <source>Destination folder is not valid.<byte value="xd"/>
<byte value="xd"/>
Please input another folder.</source>
        <translation>Le dossier de destination n&apos;est pas valide.<byte value="xd"/>
<byte value="xd"/>
Veuillez indiquer un autre dossier.</translation>
    </message>
    <message>
        <source>Create a new folder? </source>
        <translation>Créer un nouveau dossier ? </translation>
    </message>
    <message>
        <source>Please select a folder:</source>
        <translation>Veuillez choisir un dossier :</translation>
    </message>
</context>
<context>
    <name>EffectDialog</name>
    <message>
        <source>Effect</source>
        <translation>Effet</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Radiodiffusion -23 LUFS (EBU R128)</translation>
    </message>
    <message>
        <source>Loudness</source>
        <translation>Sonie</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivée</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisée</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>The help file could not be opened: no program for web pages (HTML files) is set up on this desktop.<byte value="xd"/>
<byte value="xd"/>
Open it in a web browser, for example with File &gt; Open File:<byte value="xd"/>
%1</source>
        <translation>Le fichier d&apos;aide n&apos;a pas pu être ouvert : aucun programme pour les pages web (fichiers HTML) n&apos;est configuré sur ce bureau.<byte value="xd"/>
<byte value="xd"/>
Ouvrez-le dans un navigateur web, par exemple avec Fichier &gt; Ouvrir un fichier :<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source> Help file is constructing !</source>
        <translation> Le fichier d&apos;aide est en préparation !</translation>
    </message>
</context>
<context>
    <name>JobList</name>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>%1 is being converted, so it keeps its settings and its output file as they are. Change them when its conversion is over.</source>
        <translation>%1 est en cours de conversion : ses réglages et son fichier de sortie restent tels quels. Modifiez-les une fois la conversion terminée.</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>prêt</translation>
    </message>
</context>
<context>
    <name>JobListController</name>
    <message>
        <source>Probing  %1 ...</source>
        <translation>Analyse de  %1 ...</translation>
    </message>
    <message>
        <source>Flash Video Format(*.flv) (*.flv)</source>
        <translation>Format vidéo Flash(*.flv) (*.flv)</translation>
    </message>
    <message>
        <source>Supported Files(*.*) (*)</source>
        <translation>Fichiers pris en charge(*.*) (*)</translation>
    </message>
    <message>
        <source>Folder (every media file below it) (*)</source>
        <translation>Dossier (tous les fichiers multimédias qu&apos;il contient) (*)</translation>
    </message>
    <message>
        <source>Files added: %1. Not media: %2. Could not be read: %3.</source>
        <translation>Fichiers ajoutés : %1. Pas des médias : %2. Illisibles : %3.</translation>
    </message>
    <message>
        <source> The log lists them.</source>
        <translation> Le journal les liste.</translation>
    </message>
    <message>
        <source>looking for media files</source>
        <translation>recherche des fichiers multimédias</translation>
    </message>
    <message>
        <source>probing %1 of %2</source>
        <translation>analyse de %1 sur %2</translation>
    </message>
</context>
<context>
    <name>LibraryFile</name>
    <message>
        <source>negative length at byte %1</source>
        <translation>longueur négative à l&apos;octet %1</translation>
    </message>
    <message>
        <source>nested list at byte %1</source>
        <translation>liste imbriquée à l&apos;octet %1</translation>
    </message>
    <message>
        <source>unknown value type at byte %1</source>
        <translation>type de valeur inconnu à l&apos;octet %1</translation>
    </message>
    <message>
        <source>file ends inside a record at byte %1</source>
        <translation>le fichier se termine au milieu d&apos;un enregistrement à l&apos;octet %1</translation>
    </message>
    <message>
        <source>record %1 has no component stream signature</source>
        <translation>l&apos;enregistrement %1 n&apos;a pas de signature de flux de composant</translation>
    </message>
    <message>
        <source>record %1 is not a combo box</source>
        <translation>l&apos;enregistrement %1 n&apos;est pas une liste déroulante</translation>
    </message>
    <message>
        <source>record %1 is &quot;%2&quot;, not %3</source>
        <translation>l&apos;enregistrement %1 est &quot;%2&quot;, et non %3</translation>
    </message>
    <message>
        <source>property %1 of record %2 has the wrong type at byte %3</source>
        <translation>la propriété %1 de l&apos;enregistrement %2 a un type incorrect à l&apos;octet %3</translation>
    </message>
    <message>
        <source>record %1 has child components</source>
        <translation>l&apos;enregistrement %1 a des composants enfants</translation>
    </message>
    <message>
        <source>record %1 chooses entry %2 of %3</source>
        <translation>l&apos;enregistrement %1 choisit l&apos;entrée %2 sur %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file</source>
        <translation>&quot;%1&quot; n&apos;est pas un fichier</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>&quot;%1&quot; ne peut pas être lu : %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too large for a library file</source>
        <translation>&quot;%1&quot; est trop volumineux pour un fichier de bibliothèque</translation>
    </message>
</context>
<context>
    <name>LogWindow</name>
    <message>
        <source>LOG</source>
        <translation>JOURNAL</translation>
    </message>
    <message>
        <source>You are welcome!</source>
        <translation>Bienvenue !</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>add  movies</source>
        <translation>ajouter  des vidéos</translation>
    </message>
    <message>
        <source>select  start time  and end  time</source>
        <translation>choisir  le début  et la fin</translation>
    </message>
    <message>
        <source>what can I help you?</source>
        <translation>Comment puis-je vous aider ?</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Effect</source>
        <translation>Effet</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>  Move Up</source>
        <translation>  Monter</translation>
    </message>
    <message>
        <source>    MoveDown</source>
        <translation>    Descendre</translation>
    </message>
    <message>
        <source>     Remove</source>
        <translation>     Retirer</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vider</translation>
    </message>
    <message>
        <source>Preview the source file</source>
        <translation>Aperçu du fichier source</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Profil :</translation>
    </message>
    <message>
        <source>Audio Quality:</source>
        <translation>Qualité audio :</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Haute</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Basse</translation>
    </message>
    <message>
        <source>Advanced Profile Settings</source>
        <translation>Réglages avancés du profil</translation>
    </message>
    <message>
        <source>Destination:</source>
        <translation>Destination :</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>After  Done :</source>
        <translation>Ensuite :</translation>
    </message>
    <message>
        <source>No Action</source>
        <translation>Aucune action</translation>
    </message>
    <message>
        <source>Browse Output</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Éteindre</translation>
    </message>
    <message>
        <source>Hibernate</source>
        <translation>Veille prolongée</translation>
    </message>
    <message>
        <source>Stand By</source>
        <translation>Mise en veille</translation>
    </message>
    <message>
        <source>Please   add   file(s)</source>
        <translation>Veuillez   ajouter   des fichiers</translation>
    </message>
    <message>
        <source>View Log</source>
        <translation>Afficher le journal</translation>
    </message>
    <message>
        <source>The current conversion will fail if you exit KESTO FLV to MP3 Converter now.<byte value="xd"/>
<byte value="xd"/>
Do you want to continue?</source>
        <translation>La conversion en cours échouera si vous quittez KESTO FLV to MP3 Converter maintenant.<byte value="xd"/>
<byte value="xd"/>
Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>Keep folder structure</source>
        <translation>Garder l&apos;arborescence</translation>
    </message>
    <message>
        <source>Skip files already converted</source>
        <translation>Ignorer les fichiers déjà convertis</translation>
    </message>
</context>
<context>
    <name>OutputNameEditor</name>
    <message>
        <source>File exists,rewrite?</source>
        <translation>Le fichier existe déjà. Le remplacer ?</translation>
    </message>
    <message>
        <source>The output file name does not fit in the destination folder.</source>
        <translation>Le nom du fichier de sortie ne tient pas dans le dossier de destination.</translation>
    </message>
    <message>
        <source>The file is being converted; its output name can be changed when the conversion is over.</source>
        <translation>Le fichier est en cours de conversion ; son nom de sortie pourra être modifié une fois la conversion terminée.</translation>
    </message>
</context>
<context>
    <name>OutputNameRules</name>
    <message>
        <source>An output file name %1.</source>
        <translation>Un nom de fichier de sortie %1.</translation>
    </message>
    <message>
        <source>%1 is the source file of the job in row %2, and a source is never overwritten. Choose another name.</source>
        <translation>%1 est le fichier source de la tâche de la ligne %2, et une source n&apos;est jamais écrasée. Choisissez un autre nom.</translation>
    </message>
    <message>
        <source>%1 is already the output file of the job in row %2 (%3). Choose another name.</source>
        <translation>%1 est déjà le fichier de sortie de la tâche de la ligne %2 (%3). Choisissez un autre nom.</translation>
    </message>
</context>
<context>
    <name>OutputPaths</name>
    <message>
        <source>can&apos;t contain &quot;/&quot; or a control character, or be &quot;.&quot; or &quot;..&quot;</source>
        <translation>ne peut contenir ni &quot;/&quot; ni caractère de contrôle, ni être &quot;.&quot; ou &quot;..&quot;</translation>
    </message>
</context>
<context>
    <name>PreviewController</name>
    <message>
        <source>First select a file in the filelist!</source>
        <translation>Choisissez d&apos;abord un fichier dans la liste !</translation>
    </message>
    <message>
        <source>The trim dialog works within one day (up to 23:59:59); this file lasts %1. It is converted whole.</source>
        <translation>La fenêtre Couper travaille sur une journée (jusqu&apos;à 23:59:59) ; ce fichier dure %1. Il est converti en entier.</translation>
    </message>
</context>
<context>
    <name>ProfileSelection</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; n&apos;est pas un nombre entier valide</translation>
    </message>
</context>
<context>
    <name>ProfileStore</name>
    <message>
        <source>A profile name %1.</source>
        <translation>Un nom de profil %1.</translation>
    </message>
    <message>
        <source>A profile name can have at most %1 characters, please use a shorter name.</source>
        <translation>Un nom de profil peut avoir au plus %1 caractères, veuillez choisir un nom plus court.</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; belongs to another file of the profile folder, please use another name.</source>
        <translation>Le nom &quot;%1&quot; appartient à un autre fichier du dossier des profils, veuillez choisir un autre nom.</translation>
    </message>
    <message>
        <source>A profile needs a name.</source>
        <translation>Un profil doit avoir un nom.</translation>
    </message>
    <message>
        <source>The profile could not be saved: &quot;%1&quot; cannot be written (%2).</source>
        <translation>Le profil n&apos;a pas pu être enregistré : &quot;%1&quot; ne peut pas être écrit (%2).</translation>
    </message>
    <message>
        <source>The profile could not be saved: &quot;%1&quot; cannot be written.</source>
        <translation>Le profil n&apos;a pas pu être enregistré : &quot;%1&quot; ne peut pas être écrit.</translation>
    </message>
</context>
<context>
    <name>SaveAsDialog</name>
    <message>
        <source>Save AS</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Please name this new profile:</source>
        <translation>Veuillez nommer ce nouveau profil :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>First select a file(s)!</source>
        <translation>Choisissez d&apos;abord un ou plusieurs fichiers !</translation>
    </message>
    <message>
        <source>Can&apos;t found  library file for selected profile!</source>
        <translation>Le fichier de bibliothèque du profil choisi est introuvable !</translation>
    </message>
    <message>
        <source>Advanced Profile Settings</source>
        <translation>Réglages avancés du profil</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Profil :</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Nouveau…</translation>
    </message>
    <message>
        <source> Audio </source>
        <translation> Audio </translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>Fréquence :</translation>
    </message>
    <message>
        <source> Encoder: </source>
        <translation> Encodeur : </translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Canaux :</translation>
    </message>
    <message>
        <source>BitRate :</source>
        <translation>Débit :</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Cannot found  library file for selected profile!</source>
        <translation>Le fichier de bibliothèque du profil choisi est introuvable !</translation>
    </message>
    <message>
        <source>Default profile can&apos;t be overwritten, please use another name.</source>
        <translation>Le profil par défaut ne peut pas être remplacé, veuillez choisir un autre nom.</translation>
    </message>
    <message>
        <source>Would you like to replace the existing profile  %1 ?</source>
        <translation>Voulez-vous remplacer le profil existant  %1 ?</translation>
    </message>
</context>
<context>
    <name>SourceProber</name>
    <message>
        <source>The converter cannot be started: %1. %2 was not added.</source>
        <translation>Le convertisseur ne peut pas être lancé : %1. %2 n&apos;a pas été ajouté.</translation>
    </message>
    <message>
        <source>Video or audio file: &quot;%1&quot;  is not valid and fails to load. </source>
        <translation>Fichier vidéo ou audio : &quot;%1&quot;  n&apos;est pas valide et ne peut pas être chargé. </translation>
    </message>
    <message>
        <source>Video or audio file: &quot;%1&quot;  can&apos;t be added: no output file name for it fits in the destination folder.</source>
        <translation>Fichier vidéo ou audio : &quot;%1&quot;  ne peut pas être ajouté : aucun nom de fichier de sortie ne tient dans le dossier de destination.</translation>
    </message>
</context>
<context>
    <name>TimeText</name>
    <message>
        <source>&apos;%1&apos; is not a valid time</source>
        <translation>&apos;%1&apos; n&apos;est pas une heure valide</translation>
    </message>
</context>
<context>
    <name>ToolChannel</name>
    <message>
        <source>the tool&apos;s pipe could not be created</source>
        <translation>le tube de l&apos;outil n&apos;a pas pu être créé</translation>
    </message>
    <message>
        <source>%1 in %2 is not an executable file</source>
        <translation>%1 dans %2 n&apos;est pas un fichier exécutable</translation>
    </message>
    <message>
        <source>%1 is missing from %2</source>
        <translation>%1 est absent de %2</translation>
    </message>
    <message>
        <source>%1 cannot be run (%2)</source>
        <translation>%1 ne peut pas être exécuté (%2)</translation>
    </message>
</context>
<context>
    <name>TrimDialog</name>
    <message>
        <source>Trim</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Set Start Point</source>
        <translation>Définir le début</translation>
    </message>
    <message>
        <source>Set End Poiont</source>
        <translation>Définir la fin</translation>
    </message>
    <message>
        <source>Set Start Time:</source>
        <translation>Heure de début :</translation>
    </message>
    <message>
        <source>Set End Time:</source>
        <translation>Heure de fin :</translation>
    </message>
    <message>
        <source>Selected Length:</source>
        <translation>Durée choisie :</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>User path is not valid!<byte value="xd"/>
<byte value="xd"/>
Program terminate!</source>
        <translation>Le chemin de l&apos;utilisateur n&apos;est pas valide !<byte value="xd"/>
<byte value="xd"/>
Fin du programme !</translation>
    </message>
    <message>
        <source>Can&apos;t create directory  \%1 !</source>
        <translation>Impossible de créer le dossier  \%1 !</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \My Documents !</source>
        <translation>Impossible de créer le dossier \My Documents !</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \KESTO !</source>
        <translation>Impossible de créer le dossier \KESTO !</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \PROG-NAME !</source>
        <translation>Impossible de créer le dossier \PROG-NAME !</translation>
    </message>
    <message>
        <source>Can&apos;t create directory \profile !</source>
        <translation>Impossible de créer le dossier \profile !</translation>
    </message>
</context>
<context>
    <name>X11Display</name>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY n&apos;est pas défini</translation>
    </message>
    <message>
        <source>the display %1 cannot be opened</source>
        <translation>l&apos;affichage %1 ne peut pas être ouvert</translation>
    </message>
</context>
<context>
    <name>kesto-convert</name>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Affiche cette aide et termine.</translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation>Affiche la version et termine.</translation>
    </message>
    <message>
        <source>Lists the profiles, one a line, and ends.</source>
        <translation>Liste les profils, un par ligne, et termine.</translation>
    </message>
    <message>
        <source>The profile, as --list-profiles names it (letter case does not matter). Default: the first profile.</source>
        <translation>Le profil, tel que --list-profiles le nomme (sans distinction de casse). Par défaut : le premier profil.</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NOM</translation>
    </message>
    <message>
        <source>Audio quality: high, normal or low. Default: normal.</source>
        <translation>Qualité audio : high, normal ou low. Par défaut : normal.</translation>
    </message>
    <message>
        <source>LEVEL</source>
        <translation>NIVEAU</translation>
    </message>
    <message>
        <source>Destination folder; a missing last level is created. Default: ~/KESTO.</source>
        <translation>Dossier de destination ; un dernier niveau manquant est créé. Par défaut : ~/KESTO.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>DOSSIER</translation>
    </message>
    <message>
        <source>Converts from this time of the source on.</source>
        <translation>Convertit à partir de ce moment de la source.</translation>
    </message>
    <message>
        <source>Converts this long a span (not with --end).</source>
        <translation>Convertit un passage de cette durée (pas avec --end).</translation>
    </message>
    <message>
        <source>Converts up to this time of the source (not with --length).</source>
        <translation>Convertit jusqu&apos;à ce moment de la source (pas avec --length).</translation>
    </message>
    <message>
        <source>Volume in percent, 0 to 400. Default: 100.</source>
        <translation>Volume en pour cent, de 0 à 400. Par défaut : 100.</translation>
    </message>
    <message>
        <source>PERCENT</source>
        <translation>POURCENT</translation>
    </message>
    <message>
        <source>Output file name for a single FILE; the profile&apos;s extension is put on it.</source>
        <translation>Nom du fichier de sortie pour un seul FILE ; l&apos;extension du profil y est ajoutée.</translation>
    </message>
    <message>
        <source>Re-encodes audio that already is what the profile asks for, instead of copying it.</source>
        <translation>Réencode un son qui correspond déjà au profil, au lieu de le copier.</translation>
    </message>
    <message>
        <source>Usage: kesto-convert [options] FILE...</source>
        <translation>Utilisation : kesto-convert [options] FILE...</translation>
    </message>
    <message>
        <source>
Exit status: 0 when every file was converted, 1 when a file was refused or failed, 2 for a usage
error, 130 when interrupted with Ctrl-C.
</source>
        <translation>
Code de sortie : 0 si chaque fichier a été converti, 1 si un fichier a été refusé ou a échoué, 2 pour
une erreur d&apos;utilisation, 130 en cas d&apos;interruption par Ctrl-C.
</translation>
    </message>
    <message>
        <source>--%1 is given more than once</source>
        <translation>--%1 est indiqué plus d&apos;une fois</translation>
    </message>
    <message>
        <source>--quality takes high, normal or low, not &quot;%1&quot;</source>
        <translation>--quality prend high, normal ou low, et non &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--dest needs a folder</source>
        <translation>--dest demande un dossier</translation>
    </message>
    <message>
        <source>--volume takes a whole number from 0 to 400, not &quot;%1&quot;</source>
        <translation>--volume prend un nombre entier de 0 à 400, et non &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no FILE to convert</source>
        <translation>aucun FILE à convertir</translation>
    </message>
    <message>
        <source>--output names the output of a single FILE</source>
        <translation>--output nomme la sortie d&apos;un seul FILE</translation>
    </message>
    <message>
        <source>--output takes a file name without a folder; --dest sets the folder</source>
        <translation>--output prend un nom de fichier sans dossier ; --dest fixe le dossier</translation>
    </message>
    <message>
        <source>there is no profile &quot;%1&quot;; --list-profiles lists them</source>
        <translation>il n&apos;y a pas de profil &quot;%1&quot; ; --list-profiles les liste</translation>
    </message>
    <message>
        <source>the converter could not be started: </source>
        <translation>le convertisseur n&apos;a pas pu être lancé : </translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the output file name does not fit in the destination folder</source>
        <translation>&quot;%1&quot; : le nom du fichier de sortie ne tient pas dans le dossier de destination</translation>
    </message>
    <message>
        <source>failed (%1)</source>
        <translation>échec (%1)</translation>
    </message>
    <message>
        <source>the converter gave up</source>
        <translation>le convertisseur a abandonné</translation>
    </message>
    <message>
        <source>converted -&gt; </source>
        <translation>converti -&gt; </translation>
    </message>
    <message>
        <source>Converted: %1, refused: %2, failed: %3</source>
        <translation>Convertis : %1, refusés : %2, en échec : %3</translation>
    </message>
    <message>
        <source>Interrupted. </source>
        <translation>Interrompu. </translation>
    </message>
    <message>
        <source>, not converted: %1</source>
        <translation>, non convertis : %1</translation>
    </message>
    <message>
        <source>  converted      %1 -&gt; %2</source>
        <translation>  converti      %1 -&gt; %2</translation>
    </message>
    <message>
        <source>  refused        %1</source>
        <translation>  refusé        %1</translation>
    </message>
    <message>
        <source>  failed         %1 (%2)</source>
        <translation>  en échec      %1 (%2)</translation>
    </message>
    <message>
        <source>  failed         %1 -&gt; %2 (%3)</source>
        <translation>  en échec      %1 -&gt; %2 (%3)</translation>
    </message>
    <message>
        <source>  interrupted    %1</source>
        <translation>  interrompu    %1</translation>
    </message>
    <message>
        <source>  not converted  %1</source>
        <translation>  non converti  %1</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrompu</translation>
    </message>
    <message>
        <source>--%1: &quot;%2&quot; is not a time HH:MM:SS (hours 00 to 23, minutes and seconds 00 to 59)</source>
        <translation>--%1 : &quot;%2&quot; n&apos;est pas une heure HH:MM:SS (heures de 00 à 23, minutes et secondes de 00 à 59)</translation>
    </message>
    <message>
        <source>--length and --end cannot be given together</source>
        <translation>--length et --end ne peuvent pas être indiqués ensemble</translation>
    </message>
    <message>
        <source>the end of the span (--start plus --length) is not a time of day</source>
        <translation>la fin du passage (--start plus --length) n&apos;est pas une heure de la journée</translation>
    </message>
    <message>
        <source>--end is earlier than --start</source>
        <translation>--end est antérieur à --start</translation>
    </message>
    <message>
        <source>its duration is not known, so it cannot be trimmed</source>
        <translation>sa durée est inconnue, il ne peut donc pas être découpé</translation>
    </message>
    <message>
        <source>the span %1 to %2 does not fit its duration %3</source>
        <translation>le passage de %1 à %2 ne tient pas dans sa durée %3</translation>
    </message>
    <message>
        <source>Try &apos;kesto-convert --help&apos; for more information.</source>
        <translation>Essayez &apos;kesto-convert --help&apos; pour en savoir plus.</translation>
    </message>
    <message>
        <source>Normalises each file to this integrated loudness, -70 to -5 LUFS (e.g. -16), with one gain; not with --volume.</source>
        <translation>Normalise chaque fichier à cette sonie intégrée, de -70 à -5 LUFS (par exemple -16), avec un seul gain ; pas avec --volume.</translation>
    </message>
    <message>
        <source>The true-peak ceiling of --loudness, -20 to 0 dBTP. Default: -1.</source>
        <translation>Le plafond de crête vraie de --loudness, de -20 à 0 dBTP. Par défaut : -1.</translation>
    </message>
    <message>
        <source>Prints each FILE&apos;s integrated loudness, loudness range and true peak, one line a file, and converts nothing.</source>
        <translation>Affiche pour chaque FILE la sonie intégrée, la plage de sonie et la crête vraie, une ligne par fichier, et ne convertit rien.</translation>
    </message>
    <message>
        <source>--loudness takes a level from -70 to -5 LUFS, not &quot;%1&quot;</source>
        <translation>--loudness prend un niveau de -70 à -5 LUFS, et non &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--volume and --loudness exclude each other</source>
        <translation>--volume et --loudness s&apos;excluent l&apos;un l&apos;autre</translation>
    </message>
    <message>
        <source>--true-peak takes a ceiling from -20 to 0 dBTP, not &quot;%1&quot;</source>
        <translation>--true-peak prend un plafond de -20 à 0 dBTP, et non &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--true-peak needs --loudness</source>
        <translation>--true-peak demande --loudness</translation>
    </message>
    <message>
        <source>--replaygain and --loudness exclude each other</source>
        <translation>--replaygain et --loudness s&apos;excluent l&apos;un l&apos;autre</translation>
    </message>
    <message>
        <source>no FILE to measure</source>
        <translation>aucun FILE à mesurer</translation>
    </message>
    <message>
        <source>it could not be measured</source>
        <translation>il n&apos;a pas pu être mesuré</translation>
    </message>
    <message>
        <source>Extracts the audio of video and audio files into audio files, several at once, with the
profiles, quality levels and destination rules of the desktop program.</source>
        <translation>Extrait le son de fichiers vidéo et audio dans des fichiers audio, plusieurs à la fois, avec les
profils, les niveaux de qualité et les règles de destination du programme de bureau.</translation>
    </message>
    <message>
        <source>Converts N files at once, sharing the processors. Default: one per processor; 1: one after the other.</source>
        <translation>Convertit N fichiers à la fois en partageant les processeurs. Par défaut : un par processeur ; 1 : l&apos;un après l&apos;autre.</translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to 256, not &quot;%1&quot;</source>
        <translation>--jobs prend un nombre entier de 1 à 256, et non &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 running, %2 of %3 done</source>
        <translation>%1 en cours, %2 sur %3 terminés</translation>
    </message>
    <message>
        <source>%1x realtime</source>
        <translation>%1x temps réel</translation>
    </message>
    <message>
        <source>Puts the files found in a FOLDER into a folder of its name in the destination, with the same folders below it.</source>
        <translation>Place les fichiers trouvés dans un dossier dans un dossier de son nom à la destination, avec les mêmes sous-dossiers.</translation>
    </message>
    <message>
        <source>Does not convert a file again whose output is there already whole (of the source&apos;s length); a part file is converted anew.</source>
        <translation>Ne reconvertit pas un fichier dont la sortie est déjà là en entier (de la durée de la source) ; un fichier partiel est converti à nouveau.</translation>
    </message>
    <message>
        <source>Converts each chapter of a file into a file of its own (&quot;NN - TITLE&quot;); a cue sheet of the same name beside an audio file gives its tracks.</source>
        <translation>Convertit chaque chapitre d&apos;un fichier en un fichier à part (&quot;NN - TITLE&quot;) ; une feuille cue du même nom à côté d&apos;un fichier audio en donne les pistes.</translation>
    </message>
    <message>
        <source>Splits the single FILE by the tracks of this cue sheet.</source>
        <translation>Divise le FILE unique selon les pistes de cette feuille cue.</translation>
    </message>
    <message>
        <source>Splits the single FILE by a list of times and titles, one a line (&quot;00:00 Intro&quot;, &quot;1:02:03 Part two&quot;).</source>
        <translation>Divise le FILE unique selon une liste de temps et de titres, un par ligne (&quot;00:00 Intro&quot;, &quot;1:02:03 Deuxième partie&quot;).</translation>
    </message>
    <message>
        <source>Writes MP3 tags as ID3v2.3 (for car radios and older players) instead of 2.4.</source>
        <translation>Écrit les étiquettes MP3 en ID3v2.3 (pour les autoradios et les lecteurs plus anciens) au lieu de 2.4.</translation>
    </message>
    <message>
        <source>Video or audio files to convert; a folder stands for the media files below it.</source>
        <translation>Fichiers vidéo ou audio à convertir ; un dossier représente les fichiers multimédias qu&apos;il contient.</translation>
    </message>
    <message>
        <source>--cue and --chapters do not go together</source>
        <translation>--cue et --chapters ne vont pas ensemble</translation>
    </message>
    <message>
        <source>%1 splits a single FILE</source>
        <translation>%1 divise un seul FILE</translation>
    </message>
    <message>
        <source>%1 does not go with a span or --output</source>
        <translation>%1 ne va pas avec un passage ni --output</translation>
    </message>
    <message>
        <source>--split-chapters does not go with a span or --output</source>
        <translation>--split-chapters ne va pas avec un passage ni --output</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the chapter list cannot be read</source>
        <translation>&quot;%1&quot; : la liste des chapitres ne peut pas être lue</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the chapters are refused: %2</source>
        <translation>&quot;%1&quot; : les chapitres sont refusés : %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the chapters&apos; output file names do not fit in the destination folder</source>
        <translation>&quot;%1&quot; : les noms des fichiers de sortie des chapitres ne tiennent pas dans le dossier de destination</translation>
    </message>
    <message>
        <source>, skipped: %1</source>
        <translation>, ignorés : %1</translation>
    </message>
    <message>
        <source>, not media: %1, could not be read: %2</source>
        <translation>, pas des médias : %1, illisibles : %2</translation>
    </message>
    <message>
        <source>  skipped        %1 (%2 exists)</source>
        <translation>  ignoré        %1 (%2 existe)</translation>
    </message>
    <message>
        <source>  not media      %1</source>
        <translation>  pas un média  %1</translation>
    </message>
    <message>
        <source>  unreadable     %1</source>
        <translation>  illisible     %1</translation>
    </message>
    <message>
        <source>Audio that is copied gets ReplayGain track gain and peak tags (MP3, MP4); not with --loudness.</source>
        <translation>Le son copié reçoit les étiquettes ReplayGain de gain et de crête de piste (MP3, MP4) ; pas avec --loudness.</translation>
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
        <translation>Utilisation : kesto-converter [FILE...]
Ouvre la fenêtre de KESTO FLV to MP3 Converter et ajoute chaque FILE à sa liste des tâches. Si le programme
tourne déjà sur cet affichage X, les fichiers vont à sa fenêtre, qui passe au premier plan.

Options :
  -h, --help     Affiche cette aide et termine.
  -V, --version  Affiche la version et termine.
</translation>
    </message>
    <message>
        <source>kesto-converter: unknown option &apos;%1&apos;
</source>
        <translation>kesto-converter : option inconnue &apos;%1&apos;
</translation>
    </message>
    <message>
        <source>%1 needs an X11 display: its player is embedded through X11. On a Wayland desktop it runs through XWayland; start XWayland or choose an X11 session (%2).</source>
        <translation>%1 a besoin d&apos;un affichage X11 : son lecteur est intégré par X11. Sur un bureau Wayland, il passe par XWayland ; lancez XWayland ou choisissez une session X11 (%2).</translation>
    </message>
</context>
</TS>
