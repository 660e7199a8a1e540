#pragma once
// The text-buffer routine of every widget text, hint and list text: copies text into *buffer,
// reallocating only when the buffer is too small, and answers the capacity to store. A null text
// leaves the empty string (in a buffer that exists). When memory fails the buffer is left null and
// 0 is answered, so nothing is ever written through a null buffer.

int AssignText(char*& buffer, int capacity, const char* text);
