/*
 * Builds the flush and both Esc polls from keyWaiting() and readKey(), with 27 as Esc.
 */
#include "platform/keyboard.h"

void flushKeyboard(Keyboard& keyboard) {
  while (keyboard.keyWaiting()) keyboard.readKey();
}

bool escapeRead(Keyboard& keyboard) {
  const int key = keyboard.readKey();
  flushKeyboard(keyboard);
  return key == 27;
}

bool escapeAmongKeys(Keyboard& keyboard) {
  if (!keyboard.keyWaiting()) return false;
  const int first = keyboard.readKey();
  bool esc = first == 27;
  while (!esc && keyboard.keyWaiting()) esc = keyboard.readKey() == 27;
  if (esc) {
    flushKeyboard(keyboard);
    return true;
  }
  // Kept only once the queue is empty, since keyWaiting() says yes from here on.
  keyboard.keepKey(first);
  return false;
}
