#pragma once

// The calling convention of the port I/O library's functions. On 32-bit Windows they are
// stdcall (arguments pushed last to first, removed by the called function); elsewhere there is
// one convention and the marker is empty. Only a declaration may carry this, never logic.
#if defined(_WIN32) && !defined(_WIN64)
#define PIO_CALL __stdcall
#else
#define PIO_CALL
#endif
