// Sequential reading of data files, line by line.
#pragma once

int KitOpenFile(const char* path,
                int async);      // handle; 0 if it cannot be opened; -1 if no handle is free
int KitAtEndOfFile(int handle);  // 1 at the end, 0 before it, -1 for no open file
// The next line, CR LF removed (LF alone in a file without CR LF): at most size - 1 bytes
// and a zero byte. A longer line comes in pieces (one byte fewer where a Shift-JIS
// double-byte character would be cut).
int KitReadLine(char* buffer, int size, int handle);  // bytes stored, or -1
// 1 when the last KitReadLine stored a piece of a line that goes on in the next read, 0
// when it stored a line's end, -1 for no open file.
int KitLineGoesOn(int handle);
int KitCloseFile(int handle);  // a value that names no open file is ignored
