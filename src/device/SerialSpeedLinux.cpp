// Kept apart: the kernel's <asm/termbits.h> (struct termios2, BOTHER) cannot share a file with the C
// library's <termios.h> and <sys/ioctl.h>.
#include "SerialSpeedLinux.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace talonex {

bool SetLineSpeedExact(int fd, uint32_t speed) {
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  tio.c_ispeed = speed;
  tio.c_ospeed = speed;
  return ioctl(fd, TCSETS2, &tio) == 0;
}

uint32_t LineSpeedExact(int fd) {
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) return 0;
  return tio.c_ospeed;
}

}  // namespace talonex
