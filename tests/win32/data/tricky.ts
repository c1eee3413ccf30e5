<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>A</name>
    <message>
        <location filename="../src/x.cpp" line="3"/>
        <source>a;b [x] ]y[ &quot;q&quot; &apos;s&apos; &lt;t&gt; &amp;amp;lt; \n\\ c:\dir %1</source>
        <translation>А;Б [х] ]у[ &quot;к&quot; &apos;с&apos; &lt;т&gt; &amp;amp;lt; \n\\ c:\dir %1</translation>
    </message>
    <message><source>tab<byte value="x9"/>end &#x416;&#1046;&#38;lt;&#59;&#x1F600;</source><translation>таб<byte value="9"/>край &#38;amp;</translation></message>
    <message><source>unfinished</source><translation type="unfinished">не</translation></message>
    <message><source>empty</source><translation type="unfinished"></translation></message>
    <message><source>self-closed</source><translation type="unfinished"/></message>
    <message><source>vanished</source><translation type="vanished">не</translation></message>
    <message><source>obsolete</source><translation type="obsolete">не</translation></message>
    <message><source>untranslated</source><translation></translation></message>
    <message><source>disambiguated</source><comment>menu</comment><translation>не</translation></message>
    <message><source>commented</source><comment></comment><extracomment>for translators</extracomment><translatorcomment>ok</translatorcomment><translation>с бележки</translation></message>
    <message numerus="yes"><source>%n file(s)</source><translation><numerusform>%n файл</numerusform><numerusform>%n файла</numerusform></translation></message>
    <message><source>two
lines </source><translation> два
реда</translation></message>
</context>
<context>
    <name>B</name>
    <message><source>a;b [x] ]y[ &quot;q&quot; &apos;s&apos; &lt;t&gt; &amp;amp;lt; \n\\ c:\dir %1</source><translation>Б</translation></message>
</context>
</TS>
