#pragma once
// The character type of COM's strings. The layer's whole API is the narrow form and its text is
// UTF-8, so OLECHAR is a plain char here: a COM string is a NUL-terminated UTF-8 byte string and
// passes unchanged to and from the A functions, with no conversion at the boundary.
typedef char OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
