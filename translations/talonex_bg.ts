<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>TfmMain</name>
    <message><source>Read electronic journal</source><translation>Четене на лентата</translation></message>
    <message><source>Port:</source><translation>Порт:</translation></message>
    <message><source>Speed:</source><translation>Скорост:</translation></message>
    <message><source>&amp;File</source><translation>&amp;Файл</translation></message>
    <message><source>&amp;New</source><translation>&amp;Нов</translation></message>
    <message><source>&amp;Open...</source><translation>&amp;Отваряне...</translation></message>
    <message><source>Open &amp;Recent</source><translation>&amp;Последни файлове</translation></message>
    <message><source>&amp;Save</source><translation>&amp;Запис</translation></message>
    <message><source>Save &amp;As...</source><translation>Запис &amp;като...</translation></message>
    <message><source>&amp;Export...</source><translation>&amp;Експорт...</translation></message>
    <message><source>&amp;Print...</source><translation>&amp;Печат...</translation></message>
    <message><source>Print to P&amp;DF...</source><translation>Печат в P&amp;DF...</translation></message>
    <message><source>E&amp;xit</source><translation>&amp;Изход</translation></message>
    <message><source>&amp;Edit</source><translation>&amp;Редактиране</translation></message>
    <message><source>&amp;Find...</source><translation>&amp;Търсене...</translation></message>
    <message><source>Find &amp;Next</source><translation>&amp;Следващо</translation></message>
    <message><source>Find &amp;Previous</source><translation>&amp;Предишно</translation></message>
    <message><source>&amp;View</source><translation>&amp;Изглед</translation></message>
    <message><source>Zoom &amp;In</source><translation>&amp;Увеличаване</translation></message>
    <message><source>Zoom &amp;Out</source><translation>&amp;Намаляване</translation></message>
    <message><source>&amp;Normal Size</source><translation>&amp;Нормален размер</translation></message>
    <message><source>&amp;Help</source><translation>&amp;Помощ</translation></message>
    <message><source>&amp;About</source><translation>&amp;Относно</translation></message>
    <message><source>Save receipt archive to file</source><translation>Запис на архива с бележките във файл</translation></message>
    <message><source>Export receipt archive to file</source><translation>Експорт на архива с бележките във файл</translation></message>
    <message><source>Print to PDF</source><translation>Печат в PDF</translation></message>
    <message><source>Binary files (*.bin)</source><translation>Двоични файлове (*.bin)</translation></message>
    <message><source>Rich Text Format (*.rtf)</source><translation>Форматиран текст (*.rtf)</translation></message>
    <message><source>Text files (*.txt)</source><translation>Текстови файлове (*.txt)</translation></message>
    <message><source>Receipt format files (*.rcp)</source><translation>Файлове с бележки (*.rcp)</translation></message>
    <message><source>Receipt Text Format (*.rcp)</source><translation>Текстов формат на бележките (*.rcp)</translation></message>
    <message><source>All files (*.*)</source><translation>Всички файлове (*.*)</translation></message>
    <message><source>PDF files (*.pdf)</source><translation>PDF файлове (*.pdf)</translation></message>
    <message><source>Save the journal?</source><translation>Да се запише ли лентата?</translation></message>
</context>
<context>
    <name>TFindBar</name>
    <message><source>Find:</source><translation>Търсене:</translation></message>
    <message><source>Next</source><translation>Следващо</translation></message>
    <message><source>Previous</source><translation>Предишно</translation></message>
    <message><source>Close</source><translation>Затваряне</translation></message>
    <message><source>Not found</source><translation>Не е намерено</translation></message>
</context>
<context>
    <name>TAboutBox</name>
    <message><source>About</source><translation>Относно</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
</context>
<context>
    <name>TApplication</name>
    <message><source>Your user needs to be in the dialout group.</source><translation>Потребителят ви трябва да е в групата dialout.</translation></message>
    <message><source>Nothing arrived: start the transmission on the register and check the cable and the speed.</source><translation>Нищо не пристигна: пуснете предаването от касовия апарат и проверете кабела и скоростта.</translation></message>
</context>
</TS>
