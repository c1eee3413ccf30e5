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
    <message><source>Print Pre&amp;view...</source><translation>Пре&amp;глед преди печат...</translation></message>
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
    <message><source>The journal is incomplete: its download was cancelled, and its check sum was not verified.

Export its %1 whole records?</source><translation>Лентата е непълна: четенето ѝ беше прекъснато и контролната ѝ сума не е проверена.

Да се експортират ли нейните %1 цели записа?</translation></message>
</context>
<context>
    <name>Printing</name>
    <message><source>Downloaded</source><translation>Изтеглен от касовия апарат</translation></message>
    <message><source>ECR ID</source><translation>Номер на ЕКА</translation></message>
    <message><source>Cancel</source><translation>Отказ</translation></message>
    <message><source>Page %1 of %2</source><translation>Страница %1 от %2</translation></message>
    <message><source>Printing...</source><translation>Печат...</translation></message>
    <message><source>Printing to PDF...</source><translation>Печат в PDF...</translation></message>
</context>
<context>
    <name>TPanelProgress</name>
    <message><source>Cancel</source><translation>Отказ</translation></message>
    <message><source>Stop opening the file (Esc)</source><translation>Спиране на отварянето на файла (Esc)</translation></message>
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
    <message><source>Settings: %1
Log: %2</source><translation>Настройки: %1
Дневник: %2</translation></message>
</context>
<context>
    <name>TApplication</name>
    <message><source>Your user needs to be in the dialout group.</source><translation>Потребителят ви трябва да е в групата dialout.</translation></message>
    <message><source>Nothing arrived: start the transmission on the register and check the cable and the speed.</source><translation>Нищо не пристигна: пуснете предаването от касовия апарат и проверете кабела и скоростта.</translation></message>
</context>
<context>
    <name>TSmallProgressForm</name>
    <message><source>Status:</source><translation>Състояние:</translation></message>
    <message><source>Cancel</source><translation>Отказ</translation></message>
</context>
<context>
    <name>Usage</name>
    <message><source>Usage: talonex                    show the window
       talonex [LOADFROM:archive.bin] SAVETO:export.rcp [SPEED:n] [COMPORTNAME:port]
       talonex --help | --version

Talonex reads the electronic journal of a fiscal cash register. With parameters it runs one job
without its window: it loads the receipt archive from a file or from the register, writes its
export in the receipt text format (.rcp) and ends.

Parameters (NAME:value; the name in any case, with one optional leading "-" or "/"):
  LOADFROM:file     the receipt archive (.bin) to convert; without it, or empty, the journal is
                    read from the register over the serial line
  SAVETO:file       the export (.rcp) to write; required
  SPEED:n           the line speed of the download: 1200, 2400, 4800, 9600, 14400, 19200,
                    28800, 38400, 57600 or 115200
  COMPORTNAME:port  the serial port of the download, as the system lists it (/dev/ttyS0,
                    /dev/ttyUSB0; COM1 on Windows)
  SPEED and COMPORTNAME are used for this job and written to the settings file, so later runs
  and the window use them too; a value that is not offered is ignored. A value with blanks goes
  in double quotes: SAVETO:"my journal.rcp".

Options (alone on the command line):
  -h, -?, --help    show this help
  -V, --version     show the version

Examples:
  talonex LOADFROM:journal.bin SAVETO:journal.rcp
  talonex SAVETO:/data/today.rcp COMPORTNAME:/dev/ttyUSB0 SPEED:115200

Exit status:
  0    the export was written
  1    the job failed (the reason is in the log and on standard error)
  2    usage error: no SAVETO parameter, or no job where no window can be shown
  130  interrupted by Ctrl-C or Cancel in the status window; nothing is exported
  143  ended by SIGTERM; nothing is exported

Files:
</source><translation>Употреба: talonex                    показва прозореца
          talonex [LOADFROM:archive.bin] SAVETO:export.rcp [SPEED:n] [COMPORTNAME:port]
          talonex --help | --version

Talonex чете електронната контролна лента на фискален касов апарат. С параметри изпълнява една
задача без прозорец: зарежда архива с бележките от файл или от касовия апарат, записва експорта му
в текстовия формат на бележките (.rcp) и завършва.

Параметри (ИМЕ:стойност; името с малки или главни букви, с едно незадължително "-" или "/" отпред):
  LOADFROM:файл     архивът с бележките (.bin), който да се преобразува; без него или празен
                    лентата се чете от касовия апарат по серийната линия
  SAVETO:файл       експортът (.rcp), който да се запише; задължителен
  SPEED:n           скоростта на линията при четене: 1200, 2400, 4800, 9600, 14400, 19200,
                    28800, 38400, 57600 или 115200
  COMPORTNAME:порт  серийният порт за четене, както го изброява системата (/dev/ttyS0,
                    /dev/ttyUSB0; COM1 под Windows)
  SPEED и COMPORTNAME важат за тази задача и се записват във файла с настройките, така че и
  следващите стартирания, и прозорецът ги използват; стойност, която не се предлага, се пренебрегва.
  Стойност с интервали се слага в кавички: SAVETO:"my journal.rcp".

Опции (сами на командния ред):
  -h, -?, --help    показва тази помощ
  -V, --version     показва версията

Примери:
  talonex LOADFROM:journal.bin SAVETO:journal.rcp
  talonex SAVETO:/data/today.rcp COMPORTNAME:/dev/ttyUSB0 SPEED:115200

Код на завършване:
  0    експортът е записан
  1    задачата не успя (причината е в дневника и на стандартния изход за грешки)
  2    грешна употреба: няма параметър SAVETO или няма задача, а прозорец не може да се покаже
  130  прекъснато с Ctrl-C или с Отказ в прозореца за състоянието; нищо не се експортира
  143  спряно със SIGTERM; нищо не се експортира

Файлове:
</translation></message>
    <message><source>  settings  %1
  log       %2 (the previous one: %3)
</source><translation>  настройки  %1
  дневник    %2 (предишният: %3)
</translation></message>
</context>
</TS>
