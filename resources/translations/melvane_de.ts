<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Artwork</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Player song</source>
        <translation>Lied vom Spieler</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Find the CDs</source>
        <translation>CDs finden</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>the lyrics of every song you play</source>
        <translation>die Texte aller Lieder, die Sie hören</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Sucht</translation>
    </message>
</context>
<context>
    <name>LyricsExport</name>
    <message>
        <source>The lyrics could not be saved: %1</source>
        <translation>Der Liedtext konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>The lyrics could not be saved as %1: %2.</source>
        <translation>Der Liedtext konnte nicht als %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>%1 already exists beside the song and holds something else. Replace it?</source>
        <translation>%1 liegt schon neben dem Lied und enthält etwas anderes. Ersetzen?</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>Save lyrics</source>
        <translation>Liedtext speichern</translation>
    </message>
    <message>
        <source>Print lyrics</source>
        <translation>Liedtext drucken</translation>
    </message>
    <message>
        <source>Lyrics font</source>
        <translation>Schrift des Liedtexts</translation>
    </message>
    <message>
        <source>Lyrics for a music folder</source>
        <translation>Liedtexte für einen Musikordner</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>Lyrics with timings (*.lrc)</source>
        <translation>Liedtext mit Zeiten (*.lrc)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>You must enter an artist.</source>
        <translation>Bitte einen Interpreten eingeben.</translation>
    </message>
    <message>
        <source>You must enter a song.</source>
        <translation>Bitte ein Lied eingeben.</translation>
    </message>
    <message>
        <source>Some files couldn&apos;t be deleted.</source>
        <translation>Einige Dateien konnten nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>The cache has been successfully cleared!</source>
        <translation>Der Zwischenspeicher wurde geleert!</translation>
    </message>
    <message>
        <source>The program will now close and attempt to update if there<byte value="xd"/>
are any new updates available.<byte value="xd"/>
<byte value="xd"/>
Would you like to continue?</source>
        <translation>Das Programm wird jetzt beendet und sucht nach einer neueren<byte value="xd"/>
Version, die es dann installiert.<byte value="xd"/>
<byte value="xd"/>
Möchten Sie fortfahren?</translation>
    </message>
</context>
<context>
    <name>SourceStates</name>
    <message>
        <source>1 row</source>
        <translation>1 Zeile</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 Zeilen</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Angehalten.</translation>
    </message>
    <message>
        <source>Name the lyrics sites in melvane.conf in the program&apos;s folder ([source0] to [source4], host = …), or turn LRCLIB on there ([lrclib] enabled = true), then tick them under &quot;Lyrics sources&quot; in the settings panel.</source>
        <translation>Tragen Sie die Liedtext-Seiten in melvane.conf im Ordner des Programms ein ([source0] bis [source4], host = …) oder schalten Sie dort LRCLIB ein ([lrclib] enabled = true) und kreuzen Sie sie dann in den Einstellungen unter „Liedtext-Quellen“ an.</translation>
    </message>
    <message>
        <source>No source was asked: every box under &quot;Lyrics sources&quot; in the settings panel is clear. Tick one there. </source>
        <translation>Keine Quelle wurde gefragt: in den Einstellungen ist unter „Liedtext-Quellen“ kein Kästchen angekreuzt. Kreuzen Sie dort eines an. </translation>
    </message>
    <message>
        <source>No source can be asked: no lyrics site is named yet and LRCLIB is off. </source>
        <translation>Keine Quelle kann gefragt werden: noch ist keine Liedtext-Seite eingetragen, und LRCLIB ist aus. </translation>
    </message>
    <message>
        <source>No lyrics found for %1.</source>
        <translation>Kein Liedtext gefunden für %1.</translation>
    </message>
    <message>
        <source>Some sources could not be reached: %1. The others found no lyrics for %2. Try again later.</source>
        <translation>Einige Quellen waren nicht erreichbar: %1. Die anderen fanden keinen Liedtext für %2. Versuchen Sie es später noch einmal.</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>no site</source>
        <translation>keine Seite</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>bereit</translation>
    </message>
    <message>
        <source>none</source>
        <translation>nichts</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>Zeit um</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>angehalten</translation>
    </message>
    <message>
        <source>cache %1</source>
        <translation>gespeichert %1</translation>
    </message>
    <message>
        <source>%1: not asked, its box is clear</source>
        <translation>%1: nicht gefragt, das Kästchen ist leer</translation>
    </message>
    <message>
        <source>%1: not asked, no site is named for it in melvane.conf</source>
        <translation>%1: nicht gefragt, in melvane.conf ist keine Seite dafür eingetragen</translation>
    </message>
    <message>
        <source>%1: asked by the next search</source>
        <translation>%1: wird bei der nächsten Suche gefragt</translation>
    </message>
    <message>
        <source>%1: waiting for an answer</source>
        <translation>%1: wartet auf Antwort</translation>
    </message>
    <message>
        <source>%1: answered, %2</source>
        <translation>%1: hat geantwortet, %2</translation>
    </message>
    <message>
        <source>%1: answered, no lyrics found</source>
        <translation>%1: hat geantwortet, kein Liedtext gefunden</translation>
    </message>
    <message>
        <source>%1: timed out (%2)</source>
        <translation>%1: Zeit abgelaufen (%2)</translation>
    </message>
    <message>
        <source>%1: failed (%2)</source>
        <translation>%1: fehlgeschlagen (%2)</translation>
    </message>
    <message>
        <source>%1: stopped before it answered</source>
        <translation>%1: angehalten, bevor eine Antwort kam</translation>
    </message>
    <message>
        <source>%1: from the cache, %2</source>
        <translation>%1: aus dem Zwischenspeicher, %2</translation>
    </message>
</context>
<context>
    <name>melvane::AboutWindow</name>
    <message>
        <source>About Melvane</source>
        <translation>Über Melvane</translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation>Webseite:</translation>
    </message>
    <message>
        <source>Support email: </source>
        <translation>Hilfe per E-Mail: </translation>
    </message>
    <message>
        <source>Melvane is a windows software program designed to find and download the lyrics (song text) of your choice. When using this program you will have access to over a million different lyrics collected from various up to date sources on the internet. Melvane can be configured in many different ways to fit your needs, it can even automatically retrieve the lyrics from the very popular music player Winamp. The wide variety of useful settings along with the slim and simple interface, is what makes it a one of a kind software who few dare to compete with. Melvane will easily find almost any lyric for almost any song within a second of pressing the search button.</source>
        <translation>Melvane ist ein Programm, das die Liedtexte Ihrer Wahl findet und herunterlädt. Mit ihm erreichen Sie über eine Million Liedtexte aus vielen aktuellen Quellen im Internet. Melvane lässt sich auf viele Arten einstellen, wie Sie es brauchen; es holt die Liedtexte sogar von selbst aus dem beliebten Musikspieler Winamp. Die vielen nützlichen Einstellungen und die schlanke, einfache Oberfläche machen es einzigartig. Melvane findet fast jeden Liedtext zu fast jedem Lied in der Sekunde nach dem Klick auf Suchen.</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Verweis</translation>
    </message>
</context>
<context>
    <name>melvane::DesktopLine</name>
    <message>
        <source>Melvane lyrics on the desktop</source>
        <translation>Melvane-Liedtext auf dem Schreibtisch</translation>
    </message>
</context>
<context>
    <name>melvane::LibraryDialog</name>
    <message>
        <source>%1 of %2 files
Synced %3    Plain %4    Instrumental %5
Not found %6    Failed %7    Skipped %8</source>
        <translation>%1 von %2 Dateien
Mit Zeiten %3    Ohne Zeiten %4    Instrumental %5
Nicht gefunden %6    Fehler %7    Übersprungen %8</translation>
    </message>
    <message>
        <source>Lyrics for a music folder</source>
        <translation>Liedtexte für einen Musikordner</translation>
    </message>
    <message>
        <source>Reading the folder…</source>
        <translation>Der Ordner wird gelesen…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stopping after the requests in flight…</source>
        <translation>Hält nach den laufenden Anfragen an…</translation>
    </message>
    <message>
        <source>
Last failure: %1: %2</source>
        <translation>
Letzter Fehler: %1: %2</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>melvane::LyricsFrame</name>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Maximise</source>
        <translation>Maximieren</translation>
    </message>
</context>
<context>
    <name>melvane::LyricsWindow</name>
    <message>
        <source>Idle</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Working..</source>
        <translation>Sucht..</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Melvane lyrics</source>
        <translation>Melvane Liedtext</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>More info</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Autoget lyrics for the playing song</source>
        <translation>Liedtext zum gespielten Lied holen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save the lyrics</source>
        <translation>Den Liedtext speichern</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print the lyrics</source>
        <translation>Den Liedtext drucken</translation>
    </message>
    <message>
        <source>Player song</source>
        <translation>Lied vom Spieler</translation>
    </message>
    <message>
        <source>Put the player&apos;s song into the search window</source>
        <translation>Das Lied des Spielers ins Suchfenster übernehmen</translation>
    </message>
    <message>
        <source>Find the CDs</source>
        <translation>CDs finden</translation>
    </message>
    <message>
        <source>Find the artist&apos;s CDs</source>
        <translation>Die CDs des Interpreten finden</translation>
    </message>
    <message>
        <source>Lyrics with timings are saved beside the song when they follow a song the player plays from a file.</source>
        <translation>Liedtexte mit Zeiten werden neben dem Lied gespeichert, wenn sie einem Lied folgen, das der Spieler aus einer Datei spielt.</translation>
    </message>
    <message>
        <source>Save beside the song</source>
        <translation>Neben dem Lied speichern</translation>
    </message>
    <message>
        <source>Time these lyrics…</source>
        <translation>Diesen Liedtext zeitlich abstimmen…</translation>
    </message>
    <message>
        <source>your timings</source>
        <translation>Ihre Zeiten</translation>
    </message>
    <message>
        <source>Lyrics are saved into the song&apos;s tags when they are the lyrics of a song the player plays from a file.</source>
        <translation>Liedtexte werden in die Tags des Liedes gespeichert, wenn es die Texte eines Liedes sind, das der Player aus einer Datei spielt.</translation>
    </message>
    <message>
        <source>%1 holds lyrics in its tags already. Replace them?</source>
        <translation>%1 hat schon Liedtexte in seinen Tags. Ersetzen?</translation>
    </message>
    <message>
        <source>Saved into the tags of %1</source>
        <translation>In die Tags von %1 gespeichert</translation>
    </message>
    <message>
        <source>The lyrics could not be saved into the tags of %1: %2.</source>
        <translation>Die Liedtexte konnten nicht in die Tags von %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Save into the song&apos;s tags</source>
        <translation>In die Tags des Liedes speichern</translation>
    </message>
    <message>
        <source>Lyrics on the desktop</source>
        <translation>Liedtext auf dem Desktop</translation>
    </message>
    <message>
        <source>Lock lyrics on the desktop</source>
        <translation>Liedtext auf dem Desktop festhalten</translation>
    </message>
    <message>
        <source>Hide lyrics on the desktop while nothing plays</source>
        <translation>Liedtext auf dem Desktop verbergen, solange nichts spielt</translation>
    </message>
</context>
<context>
    <name>melvane::MainMenu</name>
    <message>
        <source>Google lyrics search</source>
        <translation>Liedtext bei Google suchen</translation>
    </message>
    <message>
        <source>Find music CD&apos;s by artist</source>
        <translation>Musik-CDs des Interpreten finden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About..</source>
        <translation>Über..</translation>
    </message>
    <message>
        <source>Version history..</source>
        <translation>Versionsgeschichte..</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
    <message>
        <source>Lyrics for a music folder…</source>
        <translation>Liedtexte für einen Musikordner…</translation>
    </message>
    <message>
        <source>Check for updates..</source>
        <translation>Nach Updates suchen..</translation>
    </message>
    <message>
        <source>Lyrics on the desktop</source>
        <translation>Liedtext auf dem Desktop</translation>
    </message>
</context>
<context>
    <name>melvane::ProgramShell</name>
    <message>
        <source>You must enter an artist.</source>
        <translation>Bitte einen Interpreten eingeben.</translation>
    </message>
    <message>
        <source>You must enter a song.</source>
        <translation>Bitte ein Lied eingeben.</translation>
    </message>
</context>
<context>
    <name>melvane::ProgramTray</name>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Search the playing song</source>
        <translation>Das gespielte Lied suchen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Lyrics on the desktop</source>
        <translation>Liedtext auf dem Desktop</translation>
    </message>
</context>
<context>
    <name>melvane::ResultList</name>
    <message>
        <source>Engine</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Relevancy</source>
        <translation>Relevanz</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Song</source>
        <translation>Lied</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
</context>
<context>
    <name>melvane::SearchSettingsPanel</name>
    <message>
        <source>Only show high relevancy matches</source>
        <translation>Nur Treffer hoher Relevanz zeigen</translation>
    </message>
    <message>
        <source>Sort by relevancy</source>
        <translation>Nach Relevanz sortieren</translation>
    </message>
    <message>
        <source>Popup the lyrics window when searching</source>
        <translation>Liedtextfenster beim Suchen öffnen</translation>
    </message>
    <message>
        <source>Only show lyrics in the lyrics window</source>
        <translation>Im Liedtextfenster nur den Liedtext zeigen</translation>
    </message>
    <message>
        <source>Autoget lyrics for the playing song</source>
        <translation>Liedtext zum gespielten Lied holen</translation>
    </message>
    <message>
        <source>Lyrics window on top</source>
        <translation>Liedtextfenster im Vordergrund</translation>
    </message>
    <message>
        <source>Search window on top</source>
        <translation>Suchfenster im Vordergrund</translation>
    </message>
    <message>
        <source>Skip splash screen on startup</source>
        <translation>Startbild beim Start überspringen</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Lyrics sources</source>
        <translation>Liedtext-Quellen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Cache leeren</translation>
    </message>
    <message>
        <source>Update..</source>
        <translation>Update..</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>apply skin</source>
        <translation>Skin laden</translation>
    </message>
</context>
<context>
    <name>melvane::SearchTitleBar</name>
    <message>
        <source>Following %1</source>
        <translation>Folgt %1</translation>
    </message>
    <message>
        <source>Following Winamp: %1</source>
        <translation>Folgt Winamp: %1</translation>
    </message>
    <message>
        <source>Auto-get waits for a player</source>
        <translation>Wartet auf einen Spieler</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Minimise to the tray</source>
        <translation>In den Infobereich minimieren</translation>
    </message>
    <message>
        <source>Minimise</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Close Melvane</source>
        <translation>Melvane beenden</translation>
    </message>
</context>
<context>
    <name>melvane::SearchWindow</name>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Song</source>
        <translation>Lied</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Show or hide the settings</source>
        <translation>Einstellungen zeigen oder verbergen</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>Liedtext</translation>
    </message>
    <message>
        <source>Show or hide the lyrics window</source>
        <translation>Liedtextfenster zeigen oder verbergen</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>Search the web</source>
        <translation>Im Web suchen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Stop the search</source>
        <translation>Die Suche anhalten</translation>
    </message>
    <message>
        <source>You need to enter an artist.</source>
        <translation>Bitte einen Interpreten eingeben.</translation>
    </message>
</context>
<context>
    <name>melvane::SmallWindow</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>melvane::SplashWindow</name>
    <message>
        <source>Unknown version</source>
        <translation>Unbekannte Version</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Loading . . .</source>
        <translation>Lädt . . .</translation>
    </message>
    <message>
        <source>Starting . . .</source>
        <translation>Startet . . .</translation>
    </message>
</context>
<context>
    <name>melvane::TimingEditor</name>
    <message>
        <source>&amp;Artist</source>
        <translation>&amp;Interpret</translation>
    </message>
    <message>
        <source>&amp;Title</source>
        <translation>&amp;Titel</translation>
    </message>
    <message>
        <source>A&amp;lbum</source>
        <translation>A&amp;lbum</translation>
    </message>
    <message>
        <source>Le&amp;ngth</source>
        <translation>Län&amp;ge</translation>
    </message>
    <message>
        <source>Time the lyrics: </source>
        <translation>Liedtext abstimmen: </translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Space: time the line as it begins · Backspace: take the last time back · Alt+Up/Down: 0.1 s earlier/later · click a timed line: play from there · F2: change a line&apos;s words · Insert/Delete: add/remove a line. An empty line, timed, marks where the singing pauses.</source>
        <translation>Leertaste: Zeile beim Einsatz stempeln · Rücktaste: letzte Zeit zurücknehmen · Alt+Auf/Ab: 0,1 s früher/später · Klick auf eine gestempelte Zeile: von dort spielen · F2: Worte einer Zeile ändern · Einfg/Entf: Zeile hinzufügen/entfernen. Eine leere, gestempelte Zeile markiert eine Gesangspause.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Save as LRC…</source>
        <translation>Als LRC &amp;speichern…</translation>
    </message>
    <message>
        <source>&amp;Use in the window</source>
        <translation>Im Fenster &amp;verwenden</translation>
    </message>
    <message>
        <source>&amp;Publish to LRCLIB…</source>
        <translation>&amp;Bei LRCLIB veröffentlichen…</translation>
    </message>
    <message>
        <source>LRCLIB is turned off in melvane.conf</source>
        <translation>LRCLIB ist in melvane.conf ausgeschaltet</translation>
    </message>
    <message>
        <source>No player plays: start the song to time it.</source>
        <translation>Kein Spieler spielt: starten Sie das Lied, um es abzustimmen.</translation>
    </message>
    <message>
        <source>Player: </source>
        <translation>Spieler: </translation>
    </message>
    <message>
        <source> – not the song of these lyrics</source>
        <translation> – nicht das Lied dieses Liedtexts</translation>
    </message>
    <message>
        <source>Every line is past: click a line to time it again.</source>
        <translation>Alle Zeilen sind vorbei: klicken Sie eine Zeile an, um sie neu zu stempeln.</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 bei %2</translation>
    </message>
    <message>
        <source>No player plays.</source>
        <translation>Kein Spieler spielt.</translation>
    </message>
    <message>
        <source>The player cannot be told where to play.</source>
        <translation>Dem Spieler kann keine Stelle vorgegeben werden.</translation>
    </message>
    <message>
        <source>The timings could not be saved: </source>
        <translation>Die Zeiten konnten nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>Saved </source>
        <translation>Gespeichert: </translation>
    </message>
    <message>
        <source>No line has a time yet.</source>
        <translation>Noch hat keine Zeile eine Zeit.</translation>
    </message>
    <message>
        <source>The lyrics window follows these timings.</source>
        <translation>Das Liedtextfenster folgt diesen Zeiten.</translation>
    </message>
    <message>
        <source>the artist</source>
        <translation>den Interpreten</translation>
    </message>
    <message>
        <source>the title</source>
        <translation>den Titel</translation>
    </message>
    <message>
        <source>the length (m:ss)</source>
        <translation>die Länge (m:ss)</translation>
    </message>
    <message>
        <source>LRCLIB needs the artist, the title and the length of the song. Fill in </source>
        <translation>LRCLIB braucht Interpret, Titel und Länge des Lieds. Tragen Sie ein: </translation>
    </message>
    <message>
        <source>One line has no time yet.</source>
        <translation>Eine Zeile hat noch keine Zeit.</translation>
    </message>
    <message>
        <source>%1 lines have no time yet.</source>
        <translation>%1 Zeilen haben noch keine Zeit.</translation>
    </message>
    <message>
        <source> Time them, or remove them, before publishing.</source>
        <translation> Stempeln oder entfernen Sie sie vor dem Veröffentlichen.</translation>
    </message>
    <message>
        <source>Publish &quot;%1&quot; to LRCLIB as an instrumental, a song without words?</source>
        <translation>„%1“ bei LRCLIB als Instrumental veröffentlichen, als Lied ohne Worte?</translation>
    </message>
    <message>
        <source>Publish these timed lyrics of &quot;%1&quot; to LRCLIB?</source>
        <translation>Diesen Liedtext mit Zeiten zu „%1“ bei LRCLIB veröffentlichen?</translation>
    </message>
    <message>
        <source> Everyone can read what is published there, and Melvane cannot take it back. This is what is sent, with Melvane&apos;s name (%1):</source>
        <translation> Was dort veröffentlicht ist, kann jeder lesen, und Melvane kann es nicht zurücknehmen. Dies wird gesendet, mit dem Namen von Melvane (%1):</translation>
    </message>
    <message>
        <source>Nothing was sent.</source>
        <translation>Nichts wurde gesendet.</translation>
    </message>
    <message>
        <source>Asking LRCLIB for a challenge…</source>
        <translation>Fragt LRCLIB nach einer Aufgabe…</translation>
    </message>
    <message>
        <source>Solving LRCLIB&apos;s challenge: %1 million tries</source>
        <translation>Löst die Aufgabe von LRCLIB: %1 Millionen Versuche</translation>
    </message>
    <message>
        <source>Sending the lyrics…</source>
        <translation>Sendet den Liedtext…</translation>
    </message>
    <message>
        <source>Published to LRCLIB.</source>
        <translation>Bei LRCLIB veröffentlicht.</translation>
    </message>
    <message>
        <source>Stopped before LRCLIB answered: it may have taken the lyrics.</source>
        <translation>Angehalten, bevor LRCLIB antwortete: vielleicht hat es den Liedtext angenommen.</translation>
    </message>
    <message>
        <source>Publishing stopped: nothing was sent.</source>
        <translation>Veröffentlichen angehalten: nichts wurde gesendet.</translation>
    </message>
    <message>
        <source>Not published.</source>
        <translation>Nicht veröffentlicht.</translation>
    </message>
    <message>
        <source>The lyrics were not published: </source>
        <translation>Der Liedtext wurde nicht veröffentlicht: </translation>
    </message>
    <message>
        <source>The timings are not saved. Close the timing editor all the same?</source>
        <translation>Die Zeiten sind nicht gespeichert. Den Zeiteditor trotzdem schließen?</translation>
    </message>
</context>
<context>
    <name>melvane::VersionHistoryWindow</name>
    <message>
        <source>Melvane Version History</source>
        <translation>Versionsgeschichte von Melvane</translation>
    </message>
</context>
</TS>
