<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>TfmMain</name>
    <message><source>&amp;Clear list</source><translation>&amp;Изчистване на списъка</translation></message>
    <message><source>All supported files (*.bin, *.rtf, *.txt, *.rcp)</source><translation>Всички поддържани файлове (*.bin, *.rtf, *.txt, *.rcp)</translation></message>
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
    <message><source>&amp;Print...</source><translation>Пе&amp;чат...</translation></message>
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
    <message><source>&amp;Normal Size</source><translation>Нормален &amp;размер</translation></message>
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
    <message><source>Sales table (*.csv)</source><translation>Таблица на продажбите (*.csv)</translation></message>
    <message><source>Records as JSON Lines (*.jsonl)</source><translation>Записи като JSON Lines (*.jsonl)</translation></message>
    <message><source>&amp;Journal overview...</source><translation>&amp;Преглед на лентата...</translation></message>
    <message><source>Save journal overview to file</source><translation>Запис на прегледа на лентата във файл</translation></message>
    <message><source>All files (*.*)</source><translation>Всички файлове (*.*)</translation></message>
    <message><source>PDF files (*.pdf)</source><translation>PDF файлове (*.pdf)</translation></message>
    <message><source>&amp;Read electronic journal</source><translation>&amp;Четене на лентата</translation></message>
    <message><source>Read electronic &amp;journal</source><translation>Четене на &amp;лентата</translation></message>
    <message><source>Receive the electronic journal from the register (F5)</source><translation>Приемане на лентата от касовия апарат (F5)</translation></message>
    <message><source>Receives the journal over the chosen port at the chosen speed; start the transmission on the register after pressing it</source><translation>Приема лентата през избрания порт с избраната скорост; пуснете предаването от касовия апарат след натискането</translation></message>
    <message><source>Choose the port for reading the fiscal printer</source><translation>Избор на порт за четене на ФП</translation></message>
    <message><source>Port</source><translation>Порт</translation></message>
    <message><source>The serial port the register is connected to</source><translation>Серийният порт, към който е свързан касовият апарат</translation></message>
    <message><source>&amp;Port:</source><translation>П&amp;орт:</translation></message>
    <message><source>&amp;Speed:</source><translation>&amp;Скорост:</translation></message>
    <message><source>The line speed set on the register</source><translation>Скоростта на линията, настроена на касовия апарат</translation></message>
    <message><source>Speed</source><translation>Скорост</translation></message>
    <message><source>The line speed in bits per second; the register must send at this speed</source><translation>Скоростта на линията в битове в секунда; касовият апарат трябва да предава с тази скорост</translation></message>
    <message><source>Showing the journal</source><translation>Показване на лентата</translation></message>
    <message><source>Journal</source><translation>Лента</translation></message>
    <message><source>The journal's records, one line each; read-only. Ctrl+F finds, Ctrl+C copies the selection</source><translation>Записите на лентата, по един на ред; само за четене. Ctrl+F търси, Ctrl+C копира избраното</translation></message>
    <message><source>&amp;Copy</source><translation>&amp;Копиране</translation></message>
    <message><source>Select &amp;All</source><translation>Избиране на &amp;всичко</translation></message>
    <message><source>&amp;User Guide</source><translation>&amp;Ръководство</translation></message>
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
    <message><source>About &amp;Qt</source><translation>Относно &amp;Qt</translation></message>
</context>
<context>
    <name>TOverviewDialog</name>
    <message><source>Journal overview</source><translation>Преглед на лентата</translation></message>
    <message><source>&amp;Copy</source><translation>&amp;Копиране</translation></message>
    <message><source>&amp;Save as...</source><translation>&amp;Запис като...</translation></message>
    <message><source>Close</source><translation>Затваряне</translation></message>
</context>
<context>
    <name>TOverview</name>
    <message><source>Archive %1: ECR id %2, records %3</source><translation>Архив %1: номер на ЕКА %2, записи %3</translation></message>
    <message><source>Z report %1: receipts %2 (documents %3-%4), sales %5, discounts/surcharges %6, payments %7</source><translation>Z отчет %1: бележки %2 (документи %3-%4), продажби %5, отстъпки/надбавки %6, плащания %7</translation></message>
    <message><source>; %1 - %2</source><translation>; %1 - %2</translation></message>
    <message><source>; no payment dates</source><translation>; няма дати на плащане</translation></message>
    <message><source>; total %1</source><translation>; общо %1</translation></message>
    <message><source>  missing document numbers: %1</source><translation>  липсващи номера на документи: %1</translation></message>
    <message><source>  document numbers going backwards or repeated: %1</source><translation>  номера на документи, които намаляват или се повтарят: %1</translation></message>
    <message><source>%1 after %2</source><translation>%1 след %2</translation></message>
    <message><source>  receipts without a last payment: %1</source><translation>  бележки без последно плащане: %1</translation></message>
    <message><source>document %1</source><translation>документ %1</translation></message>
    <message><source>Note: the register gives document numbers to other documents too (reports, service receipts), so a missing document number is information, not an error.</source><translation>Забележка: касовият апарат дава номера и на други документи (отчети, служебни бележки), затова липсващият номер на документ е сведение, а не грешка.</translation></message>
    <message><source>... and %1 more</source><translation>... и още %1</translation></message>
    <message><source>Z report</source><translation>Z отчет</translation></message>
    <message><source>Receipts</source><translation>Бележки</translation></message>
    <message><source>Documents</source><translation>Документи</translation></message>
    <message><source>Sales</source><translation>Продажби</translation></message>
    <message><source>Discounts/surcharges</source><translation>Отстъпки/надбавки</translation></message>
    <message><source>Payments</source><translation>Плащания</translation></message>
    <message><source>First payment</source><translation>Първо плащане</translation></message>
    <message><source>Last payment</source><translation>Последно плащане</translation></message>
    <message><source>Total</source><translation>Общо</translation></message>
    <message><source>File %1: archive %2, ECR id %3, records %4</source><translation>Файл %1: архив %2, номер на ЕКА %3, записи %4</translation></message>
    <message><source>, documents %1-%2</source><translation>, документи %1-%2</translation></message>
    <message><source>, no receipts</source><translation>, няма бележки</translation></message>
    <message><source>Files of %1 ECR ids (%2): document numbers are checked for each ECR id on its own</source><translation>Файлове от %1 ЕКА (%2): номерата на документите се проверяват поотделно за всеки ЕКА</translation></message>
    <message><source>  missing between %1 and %2: documents %3</source><translation>  липсват между %1 и %2: документи %3</translation></message>
    <message><source>  %1 repeats documents %2 of %3</source><translation>  %1 повтаря документи %2 от %3</translation></message>
    <message><source>  document %1 differs between %2 and %3</source><translation>  документ %1 се различава в %2 и в %3</translation></message>
    <message><source>  documents %1 differ between %2 and %3</source><translation>  документи %1 се различават в %2 и в %3</translation></message>
    <message><source>  %1 is out of order: its first payment (%2) is before the last of %3 (%4)</source><translation>  %1 не е по реда си: първото му плащане (%2) е преди последното в %3 (%4)</translation></message>
</context>
<context>
    <name>TSmallProgressForm</name>
    <message><source>Status:</source><translation>Състояние:</translation></message>
    <message><source>Cancel</source><translation>Отказ</translation></message>
    <message><source>Start the journal transmission on the register now.</source><translation>Пуснете сега предаването на лентата от касовия апарат.</translation></message>
    <message><source>Waiting for the register</source><translation>Чакане на касовия апарат</translation></message>
    <message><source>Stops the download; the whole records received are kept</source><translation>Спира четенето; получените цели записи се пазят</translation></message>
    <message><source>Waiting for the journal transmission</source><translation>Чакане на предаването на лентата</translation></message>
    <message><source>Received %1 byte</source><translation>Получен %1 байт</translation></message>
    <message><source>Received %1 bytes</source><translation>Получени %1 байта</translation></message>
    <message><source>Waiting %1 s; the register has %2 s to start sending.</source><translation>Чакане %1 с; касовият апарат има %2 с, за да започне предаването.</translation></message>
    <message><source>%1 s; the download ends %2 s after the last byte.</source><translation>%1 с; четенето приключва %2 с след последния байт.</translation></message>
    <message><source>Read receipt archive</source><translation>Четене на архива с бележките</translation></message>
    <message><source>The register is sending the journal.</source><translation>Касовият апарат предава лентата.</translation></message>
    <message><source>Connecting to %1</source><translation>Свързване с %1</translation></message>
    <message><source>Waiting for the journal transmission from %1</source><translation>Чакане на предаването на лентата от %1</translation></message>
</context>
<context>
    <name>TMainStatusBar</name>
    <message><source>Zoom (Ctrl++, Ctrl+-, Ctrl+0)</source><translation>Мащаб (Ctrl++, Ctrl+-, Ctrl+0)</translation></message>
    <message><source>%1 record</source><translation>%1 запис</translation></message>
    <message><source>%1 records</source><translation>%1 записа</translation></message>
    <message><source>%1 receipt</source><translation>%1 бележка</translation></message>
    <message><source>%1 receipts</source><translation>%1 бележки</translation></message>
    <message><source>%1 line of text</source><translation>%1 ред текст</translation></message>
    <message><source>%1 lines of text</source><translation>%1 реда текст</translation></message>
    <message><source>No journal</source><translation>Няма лента</translation></message>
    <message><source>Zoom %1%</source><translation>Мащаб %1%</translation></message>
    <message><source>Saved to %1</source><translation>Записано в %1</translation></message>
</context>
<context>
    <name>TUserGuide</name>
    <message><source>:/talonex/help/guide-en.html</source><translation>:/talonex/help/guide-bg.html</translation></message>
    <message><source>Talonex User Guide</source><translation>Ръководство за Talonex</translation></message>
</context>
<context>
    <name>TQtRichView</name>
    <message><source>&amp;Copy</source><translation>&amp;Копиране</translation></message>
    <message><source>Select All</source><translation>Избиране на всичко</translation></message>
</context>
<context>
    <name>Usage</name>
    <message><source>Usage: talonex                    show the window
       talonex [LOADFROM:archive.bin] SAVETO:file [FORMAT:format] [SPEED:n] [COMPORTNAME:port]
       talonex --help | --version

Talonex reads the electronic journal of a fiscal cash register. With parameters it runs one job
without its window: it loads the receipt archive from a file or from the register, writes its
export (the receipt text format .rcp unless FORMAT says otherwise) and ends.

Parameters (NAME:value; the name in any case, with one optional leading "-" or "/"):
  LOADFROM:file     the receipt archive (.bin) to convert; without it, or empty, the journal is
                    read from the register over the serial line. A folder (every .bin in it)
                    or a name with * and ? in its last part reads several archives as one
                    journal, in the order of their names (quoted: "LOADFROM:june/*.bin");
                    the sales table then names each row's file and counts a receipt that two
                    files hold once, the overview checks what lies between the files
  SAVETO:file       the export to write; required (its extension never changes the format)
  FORMAT:format     RCP       the receipt text format (the default)
                    CSV       the sales table for spreadsheets, one row per sale
                    JSONL     every record as JSON Lines
                    OVERVIEW  a report of the archives, Z reports and gaps in the journal
  SPEED:n           the line speed of the download: 1200, 2400, 4800, 9600, 14400, 19200,
                    28800, 38400, 57600 or 115200
  COMPORTNAME:port  the serial port of the download, as the system lists it (/dev/ttyS0,
                    /dev/ttyUSB0; COM1 on Windows), or a serial device server on the network:
                    rfc2217://host:port (RFC 2217: the speed is set through the server) or
                    socket://host:port (a raw TCP port: the speed is set on the server); the
                    host a name, an IPv4 address or an [IPv6] address. The connection is not
                    encrypted: use it on the shop's own network or through a VPN or SSH tunnel
  SPEED and COMPORTNAME are used for this job and written to the settings file, so later runs
  and the window use them too; a value that is not offered is ignored. A value with blanks goes
  in double quotes: SAVETO:"my journal.rcp".

Options (alone on the command line):
  -h, -?, --help    show this help
  -V, --version     show the version

Examples:
  talonex LOADFROM:journal.bin SAVETO:journal.rcp
  talonex LOADFROM:journal.bin SAVETO:sales.csv FORMAT:CSV
  talonex "LOADFROM:june/40117723-2024-06-*.bin" SAVETO:june.csv FORMAT:CSV
  talonex LOADFROM:june SAVETO:june.txt FORMAT:OVERVIEW
  talonex SAVETO:/data/today.rcp COMPORTNAME:/dev/ttyUSB0 SPEED:115200
  talonex SAVETO:/data/today.rcp COMPORTNAME:rfc2217://10.0.0.5:4001 SPEED:115200

Exit status:
  0    the export was written
  1    the job failed (the reason is in the log and on standard error)
  2    usage error: no SAVETO parameter, an unknown FORMAT, a malformed network address, or no
       job where no window can be shown
  130  interrupted by Ctrl-C or Cancel in the status window; nothing is exported
  143  ended by SIGTERM; nothing is exported

Files:
</source><translation>Употреба: talonex                    показва прозореца
          talonex [LOADFROM:archive.bin] SAVETO:файл [FORMAT:формат] [SPEED:n] [COMPORTNAME:port]
          talonex --help | --version

Talonex чете електронната контролна лента на фискален касов апарат. С параметри изпълнява една
задача без прозорец: зарежда архива с бележките от файл или от касовия апарат, записва експорта му
(в текстовия формат на бележките .rcp, освен ако FORMAT не казва друго) и завършва.

Параметри (ИМЕ:стойност; името с малки или главни букви, с едно незадължително "-" или "/" отпред):
  LOADFROM:файл     архивът с бележките (.bin), който да се преобразува; без него или празен
                    лентата се чете от касовия апарат по серийната линия. Папка (всички .bin
                    в нея) или име с * и ? в последната си част чете няколко архива като една
                    лента, по реда на имената им (в кавички: "LOADFROM:june/*.bin"); тогава
                    таблицата на продажбите посочва файла на всеки ред и брои веднъж бележка,
                    която два файла съдържат, а прегледът проверява какво има между файловете
  SAVETO:файл       експортът, който да се запише; задължителен (разширението му не променя формата)
  FORMAT:формат     RCP       текстовият формат на бележките (по подразбиране)
                    CSV       таблица на продажбите за електронни таблици, по ред за продажба
                    JSONL     всеки запис като JSON Lines
                    OVERVIEW  преглед на архивите, Z отчетите и пропуските в лентата
  SPEED:n           скоростта на линията при четене: 1200, 2400, 4800, 9600, 14400, 19200,
                    28800, 38400, 57600 или 115200
  COMPORTNAME:порт  серийният порт за четене, както го изброява системата (/dev/ttyS0,
                    /dev/ttyUSB0; COM1 под Windows), или сървър за сериен порт в мрежата:
                    rfc2217://хост:порт (RFC 2217: скоростта се задава през сървъра) или
                    socket://хост:порт (обикновен TCP порт: скоростта е зададена на сървъра);
                    хостът е име, IPv4 адрес или [IPv6] адрес. Връзката не е шифрована:
                    ползвайте я в мрежата на магазина или през VPN или SSH тунел
  SPEED и COMPORTNAME важат за тази задача и се записват във файла с настройките, така че и
  следващите стартирания, и прозорецът ги използват; стойност, която не се предлага, се пренебрегва.
  Стойност с интервали се слага в кавички: SAVETO:"my journal.rcp".

Опции (сами на командния ред):
  -h, -?, --help    показва тази помощ
  -V, --version     показва версията

Примери:
  talonex LOADFROM:journal.bin SAVETO:journal.rcp
  talonex LOADFROM:journal.bin SAVETO:sales.csv FORMAT:CSV
  talonex "LOADFROM:june/40117723-2024-06-*.bin" SAVETO:june.csv FORMAT:CSV
  talonex LOADFROM:june SAVETO:june.txt FORMAT:OVERVIEW
  talonex SAVETO:/data/today.rcp COMPORTNAME:/dev/ttyUSB0 SPEED:115200
  talonex SAVETO:/data/today.rcp COMPORTNAME:rfc2217://10.0.0.5:4001 SPEED:115200

Код на завършване:
  0    експортът е записан
  1    задачата не успя (причината е в дневника и на стандартния изход за грешки)
  2    грешна употреба: няма параметър SAVETO, непознат FORMAT, неправилен мрежов адрес или
       няма задача, а прозорец не може да се покаже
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
<context>
    <name>TWindowLogic</name>
    <message><source>Read the journal from the register (F5) or open a journal file (Ctrl+O)</source><translation>Прочетете лентата от касовия апарат (F5) или отворете файл с лента (Ctrl+O)</translation></message>
    <message><source>Nothing arrived: start the transmission on the register and check the cable and the speed.</source><translation>Нищо не пристигна: пуснете предаването от касовия апарат и проверете кабела и скоростта.</translation></message>
    <message><source>Check that the speed set on the register is the one chosen here, and the cable; then read again.</source><translation>Проверете дали скоростта, зададена на касовия апарат, е избраната тук, и кабела; после прочетете отново.</translation></message>
    <message><source>This is no journal transmission: check the speed and that the register sends its electronic journal; then read again.</source><translation>Това не е предаване на контролна лента: проверете скоростта и дали касовият апарат изпраща електронната си контролна лента; после прочетете отново.</translation></message>
    <message><source>The port is in use: close the program that uses it, or pick another port.</source><translation>Портът е зает: затворете програмата, която го използва, или изберете друг порт.</translation></message>
    <message><source>The port is not there: plug the cable or the adapter in, or pick another port.</source><translation>Портът липсва: включете кабела или адаптера или изберете друг порт.</translation></message>
    <message><source>Your user needs to be in the dialout group.</source><translation>Потребителят ви трябва да е в групата dialout.</translation></message>
    <message><source>The port is in use or not there: close the program that uses it, check the adapter, or pick another port.</source><translation>Портът е зает или липсва: затворете програмата, която го използва, проверете адаптера или изберете друг порт.</translation></message>
    <message><source>The port does not take these settings: pick another port or speed.</source><translation>Портът не приема тези настройки: изберете друг порт или скорост.</translation></message>
    <message><source>The name leads to a port of this computer, and the program never writes to a port (on Windows, COM1, LPT1, AUX, PRN and the like are ports whatever their extension): choose another name.</source><translation>Името води до порт на този компютър, а програмата никога не записва в порт (в Windows COM1, LPT1, AUX, PRN и подобните са портове, каквото и да е разширението им): изберете друго име.</translation></message>
    <message><source>Save under another name or in another folder.</source><translation>Запишете под друго име или в друга папка.</translation></message>
    <message><source>The disk is full: make room on it, or save to another disk.</source><translation>Дискът е пълен: освободете място или запишете на друг диск.</translation></message>
    <message><source>You may not read this file: ask its owner, or copy it where you may.</source><translation>Нямате право да четете този файл: помолете собственика му или го копирайте там, където имате право.</translation></message>
    <message><source>You may not write here: choose a folder of your own.</source><translation>Нямате право да записвате тук: изберете своя папка.</translation></message>
    <message><source>The file is not there: it may have been moved, renamed or deleted.</source><translation>Файлът липсва: може да е преместен, преименуван или изтрит.</translation></message>
    <message><source>The folder is not there: choose an existing folder.</source><translation>Папката липсва: изберете съществуваща папка.</translation></message>
    <message><source>This file holds no journal of the register: open a .bin file saved by Talonex.</source><translation>Този файл не съдържа контролна лента на касовия апарат: отворете .bin файл, записан от Talonex.</translation></message>
    <message><source>Give the name one of the extensions .bin, .rtf or .txt.</source><translation>Дайте на името едно от разширенията .bin, .rtf или .txt.</translation></message>
    <message><source>Read the journal from the register or open its .bin file first.</source><translation>Първо прочетете лентата от касовия апарат или отворете нейния .bin файл.</translation></message>
    <message><source>Open an .rtf file saved by Talonex, or the file under its right extension.</source><translation>Отворете .rtf файл, записан от Talonex, или файла с правилното му разширение.</translation></message>
    <message><source>Save the journal?</source><translation>Да се запише ли лентата?</translation></message>
    <message><source>The journal has not been saved as a .bin file.</source><translation>Лентата не е записана като .bin файл.</translation></message>
    <message><source>Download cancelled after %1 bytes: the journal is incomplete and its check sum was not verified. Shown are its whole records.</source><translation>Четенето е прекъснато след %1 байта: лентата е непълна и контролната ѝ сума не е проверена. Показани са целите ѝ записи.</translation></message>
    <message><source>The check sum of the download did not match: the journal may hold wrong bytes. Shown are the whole records of the %1 bytes that came.</source><translation>Контролната сума на прочетеното не съвпада: лентата може да съдържа грешни байтове. Показани са целите записи от пристигналите %1 байта.</translation></message>
    <message><source>Export the %1 whole records of this unverified download?</source><translation>Да се експортират ли целите %1 записа от това непроверено четене?</translation></message>
    <message><source>Save the journals of the %1 files as one file?</source><translation>Да се запишат ли лентите на %1 файла в един файл?</translation></message>
    <message><source>%1 will hold the journals of %2 to %3 one after the other, each under its archive header; those files stay as they are. Opened again, it is one journal: receipts that two of them both hold are in it twice.</source><translation>%1 ще съдържа лентите от %2 до %3 една след друга, всяка под своя заглавен запис; самите файлове остават непроменени. Отворен отново, той е една лента: бележките, които две от тях съдържат, ще са в него два пъти.</translation></message>
    <message><source>Export the one whole record of this unverified download?</source><translation>Да се експортира ли единственият цял запис от това непроверено четене?</translation></message>
    <message><source>&amp;Save</source><translation>&amp;Запиши</translation></message>
    <message><source>&amp;Don't Save</source><translation>&amp;Не записвай</translation></message>
    <message><source>Cancel</source><translation>Отказ</translation></message>
    <message><source>&amp;Yes</source><translation>&amp;Да</translation></message>
    <message><source>&amp;No</source><translation>&amp;Не</translation></message>
    <message><source>&amp;Export</source><translation>&amp;Експортирай</translation></message>
    <message><source>The check sum of the download did not match: the journal may hold wrong bytes.</source><translation>Контролната сума на прочетеното не съвпада: лентата може да съдържа грешни байтове.</translation></message>
    <message><source>The journal is incomplete: the line was lost during its download, and its check sum was not verified.</source><translation>Лентата е непълна: връзката с касовия апарат прекъсна по време на четенето ѝ и контролната ѝ сума не е проверена.</translation></message>
    <message><source>The journal is incomplete: its download was cancelled, and its check sum was not verified.</source><translation>Лентата е непълна: четенето ѝ беше прекъснато и контролната ѝ сума не е проверена.</translation></message>
    <message><source>%1 already exists.
Do you want to replace it?</source><translation>%1 вече съществува.
Да бъде ли заменен?</translation></message>
    <message><source>Saved to %1</source><translation>Записано в %1</translation></message>
    <message><source>Exported to %1</source><translation>Експортирано в %1</translation></message>
    <message><source>The view is empty: read the journal from the register or open a file first.</source><translation>Изгледът е празен: първо прочетете лентата от касовия апарат или отворете файл.</translation></message>
    <message><source>Open the journal's .bin file to export it.</source><translation>Отворете .bin файла на лентата, за да я експортирате.</translation></message>
    <message><source>There is no journal: read it from the register or open its .bin file.</source><translation>Няма контролна лента: прочетете я от касовия апарат или отворете нейния .bin файл.</translation></message>
    <message><source>Not one whole record arrived: there is nothing to export.</source><translation>Не пристигна нито един цял запис: няма какво да се експортира.</translation></message>
    <message><source>Not one whole record arrived: there is nothing to look over.</source><translation>Не пристигна нито един цял запис: няма какво да се прегледа.</translation></message>
    <message><source>Reads the electronic journal of a fiscal cash register over a serial line and shows its receipts; keeps it as an archive (.bin) or text (.rtf, .txt), and exports it as receipt text (.rcp), a sales table (.csv), JSON Lines (.jsonl) or an overview.</source><translation>Чете електронната контролна лента на фискален касов апарат по сериен порт и показва бележките ѝ; пази я като архив (.bin) или текст (.rtf, .txt) и я експортира като текст на бележките (.rcp), таблица на продажбите (.csv), JSON Lines (.jsonl) или преглед.</translation></message>
    <message><source>Copyright © 2026 the Talonex developers. Released under the MIT License.</source><translation>© 2026 разработчиците на Talonex. Издадено под лиценза MIT.</translation></message>
    <message><source>Settings: %1
Log: %2</source><translation>Настройки: %1
Дневник: %2</translation></message>
    <message><source>No files were opened or saved yet.</source><translation>Все още няма отваряни или записвани файлове.</translation></message>
    <message><source>Network port...</source><translation>Мрежов порт...</translation></message>
    <message><source>Network port</source><translation>Мрежов порт</translation></message>
    <message><source>Address of the serial device server (RFC 2217, or a raw TCP port):</source><translation>Адрес на сървъра за сериен порт (RFC 2217 или обикновен TCP порт):</translation></message>
    <message><source>For example rfc2217://192.168.1.20:4001 or socket://kasse-1:4001. The connection is not encrypted: use it on the shop's own network or through a VPN or SSH tunnel.</source><translation>Например rfc2217://192.168.1.20:4001 или socket://kasse-1:4001. Връзката не е шифрована: ползвайте я в собствената мрежа на магазина или през VPN или SSH тунел.</translation></message>
    <message><source>Give the scheme, the device server's name or IP address and its port, as in rfc2217://192.168.1.20:4001.</source><translation>Въведете схемата, името или IP адреса на сървъра и порта му, например rfc2217://192.168.1.20:4001.</translation></message>
    <message><source>Check the name of the device server (or use its IP address) and this computer's network connection.</source><translation>Проверете името на сървъра за сериен порт (или ползвайте IP адреса му) и мрежовата връзка на този компютър.</translation></message>
    <message><source>The device server takes no connection at this port: check the port number and that the device server (or ser2net) is running.</source><translation>Сървърът за сериен порт не приема връзка на този порт: проверете номера на порта и дали сървърът (или ser2net) работи.</translation></message>
    <message><source>The device server does not answer: check its address, that it is switched on and that this computer reaches it (network, VPN, firewall).</source><translation>Сървърът за сериен порт не отговаря: проверете адреса му, дали е включен и дали този компютър го достига (мрежа, VPN, защитна стена).</translation></message>
    <message><source>The device server does not set the line as asked: check its settings (RFC 2217 on, the speed allowed), or set the speed on it and use a socket:// address.</source><translation>Сървърът за сериен порт не настройва линията, както е поискано: проверете настройките му (включен RFC 2217, разрешена скорост) или задайте скоростта на него и ползвайте адрес socket://.</translation></message>
    <message><source>The connection broke off during the transmission: check the network and the device server, then read again. The whole records that came are shown.</source><translation>Връзката прекъсна по време на предаването: проверете мрежата и сървъра за сериен порт, после прочетете отново. Показани са пристигналите цели записи.</translation></message>
    <message><source>The line was lost after %1 bytes: the journal is incomplete and its check sum was not verified. Shown are its whole records.</source><translation>Връзката с касовия апарат прекъсна след %1 байта: лентата е непълна и контролната ѝ сума не е проверена. Показани са целите ѝ записи.</translation></message>
</context>
<context>
    <name>TTextQuestion</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Отказ</translation></message>
</context>
</TS>
