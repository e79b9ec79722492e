// The HTTP builtin family (http_post_string, http_get, http_get_file, http_request and the two
// cross-origin names), registered right after the file family, and the pieces it is built of.
#pragma once
#include <cstdint>

struct HttpRequest;

void Http_RegisterBuiltins();

// An http:// or https:// URL (scheme case-sensitive) without CR, LF or spaces.
bool Http_UrlAccepted(const char* url);
// The request's header lines ("Key: value\r\n") from the map in that slot (empty text for no
// map), in the map's order; entries whose key or value holds CR or LF are left out. A
// "Content-Length" key (any case) lowers *contentLength to its value; its line, when the key is
// written exactly so, carries the resulting length. A "Cookie" key sets *cookie. The caller
// frees the text (memory manager); null when the allocation meter refuses the memory for it.
char* HttpHeaders_Build(int32_t mapIndex, int64_t* contentLength, bool* cookie);

// The completion routines: the HTTP event's map for a text, file or buffer destination.
int32_t Http_CompleteText(HttpRequest* request, void* userData, int32_t* asyncLoad);
int32_t Http_CompleteFile(HttpRequest* request, void* userData, int32_t* asyncLoad);
int32_t Http_CompleteBuffer(HttpRequest* request, void* userData, int32_t* asyncLoad);
