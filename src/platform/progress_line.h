// progress_line.h - whether a progress line stands on standard error's terminal,
// so that a fatal signal clears it before the process ends. Only the flag and
// the clearing; drawing the line is its owner's.
#pragma once

// The owner of the line says so before it draws the first time and again once
// it has cleared the line. While the line is shown, the fatal signals are
// caught (see terminal_keyboard.h), even when there is no keyboard.
void showingProgressLine(bool shown);
bool progressLineShown();

// Writes "\r\033[K" to standard error when a progress line is shown.
// Async-signal-safe: the signal handlers call it.
void clearProgressLineForSignal();
