// Builds a receipt archive from a readable text description: test fixtures, the examples and the
// benchmarks are written this way. The parser is a pure function of its input.
//
// One record per line:  <kind> <Field>=<value> <Field>=<value> ...
// Blank lines and everything after '#' (outside quotes) are ignored. Field names are those of the
// decoded records (case does not matter); a field left out is 0, a name left out is empty.
//
//   header    ArchiveNo EcrId Version      Version: bytes 4-7, little-endian; -1 writes FF FF FF FF
//   receipt   ZReportNo PluClearNo EcrLogNo OperatorNo DecPoint BonNo DocNo   (DecPoint: 2 if left out)
//   sale      Code Name St Vat Group Price Quantity
//   discount  OnSubtotal IsDiscount IsSum TotalSum Value   (IsDiscount: 1 if left out)
//   surcharge OnSubtotal IsDiscount IsSum TotalSum Value   (IsDiscount: 0 if left out)
//   payment   NotLast PayType Date Time TotalSum2 EnteredSum2 TotalSum EnteredSum
//   record    Type                        a record of any command type, zero apart from Type and @
//   raw       hex bytes, any number, e.g.  raw 01 02 0A  or  raw 01020A   (a truncated tail, ...)
//
// Values:
//   integers    decimal; each is checked against the width of its field (Code 14 digits, EcrId 8, ...);
//               St and Vat 0-15; flag bytes (OnSubtotal, IsDiscount, IsSum, NotLast, PayType, Type) 0-255.
//   money       decimal text such as 12.50, -1.2 or 3 (Price, TotalSum, Value, TotalSum2, ...), in units of
//               the DecPoint of the latest receipt line (2 before the first one); more decimals than that
//               is an error, and so is a value the 10-digit field cannot hold.
//   Quantity    decimal text with at most three decimals: 2, 1.5, -1.
//   Date, Time  dd.mm.yyyy (year 2000-2099) and hh:mm. Only the form is checked, not the calendar, so
//               bad dates such as 31.04.2024 or 01.13.2024 can be written.
//   Name        UTF-8 text, quoted when it holds a space, '#' or '"' (inside quotes \" and \\); at most
//               12 characters of the register's Bulgarian set: digits, Latin and Cyrillic capitals,
//               the numero sign and ASCII punctuation. Lower-case letters are errors (the register has
//               none).
//   @N=hex      on any record line (not raw): overwrites the record's bytes from offset N (0-31) with
//               the given hex bytes, after the named fields, e.g. @0=04 (another command type), @20=F1,
//               @8=41424300.
//
// Example:
//   header  ArchiveNo=7 EcrId=123
//   receipt ZReportNo=15 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=34 DocNo=56
//   sale    Code=12 Name="ХЛЯБ" St=1 Vat=2 Group=1 Price=1.20 Quantity=2
//   discount IsDiscount=1 TotalSum=2.40 Value=10.00
//   payment NotLast=0 PayType=0 Date=14.12.2005 Time=10:15 TotalSum=2.16 EnteredSum=5.00
//
// A bad line raises EArchiveDescriptionError whose message begins with "Line <n>: ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Exception.h"

namespace talonex {

TALONEX_DECLARE_EXCEPTION(EArchiveDescriptionError, Exception);

// The archive bytes of a description.
std::vector<uint8_t> BuildArchive(std::string_view description);

// The register's bytes (Bulgarian set) of a UTF-8 text; raises EArchiveDescriptionError naming the
// first character the set lacks.
std::string EncodeDeviceText(std::string_view utf8);

}  // namespace talonex
