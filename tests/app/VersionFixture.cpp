// A program that carries file version 10.2.33.4, for the version reader's tests.
#include "uFileVersion.h"

TALONEX_EMBED_FILE_VERSION(10, 2, 33, 4)

int main() {
  return 0;
}
