#include "platform/keyboard.h"

void flushKeyboard(Keyboard& keyboard) {
  while (keyboard.keyWaiting()) keyboard.readKey();
}

bool escapePressed(Keyboard& keyboard) {
  if (!keyboard.keyWaiting()) return false;
  const int key = keyboard.readKey();
  flushKeyboard(keyboard);
  return key == 27;
}
