#ifndef TALMONA_PORTLIB_PORTIOCALL_H
#define TALMONA_PORTLIB_PORTIOCALL_H

/* The calling convention of the port I/O library's functions, for the library and for every
 * caller that binds them by name. 32-bit Windows callers push the arguments and expect the
 * callee to remove them (stdcall); everywhere else the platform's one C convention applies.
 * Only a declaration may carry this, never logic. */
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define PORTIO_CALL __stdcall
#else
#define PORTIO_CALL
#endif

#endif
