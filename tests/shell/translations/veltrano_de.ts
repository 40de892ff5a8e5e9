<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A few of the application's texts in German: the fixture of the translations test, compiled
     into veltrano_de.qm with "lrelease veltrano_de.ts". -->
<TS version="2.1" language="de_DE">
<context>
    <name>VLTCatalogView</name>
    <message>
        <source>Looking for new games…</source>
        <translation>Suche nach neuen Spielen…</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
</context>
<context>
    <name>VLTSocial</name>
    <message>
        <source>Excellent</source>
        <translation>Ausgezeichnet</translation>
    </message>
</context>
</TS>
