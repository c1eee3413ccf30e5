// Line speeds by number, through the kernel's termios2 interface: the way to set speeds that have no
// B-constant (14400, 28800) and to read back any speed exactly.
#pragma once

#include <cstdint>

namespace talonex {

// Sets input and output speed of the terminal `fd` to `speed` bits per second. Returns false with
// errno set when the device refuses.
bool SetLineSpeedExact(int fd, uint32_t speed);
// The output speed of the terminal `fd` in bits per second, or 0 when it cannot be read. On a
// pseudo-terminal's master side this is the slave's speed.
uint32_t LineSpeedExact(int fd);

}  // namespace talonex
