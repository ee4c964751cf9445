#include "platform/keyboard.h"

void flushKeyboard(Keyboard& keyboard) {
  while (keyboard.keyWaiting()) keyboard.readKey();
}

bool escapeRead(Keyboard& keyboard) {
  const int key = keyboard.readKey();
  flushKeyboard(keyboard);
  return key == 27;
}
