// Sprites loaded from a URL for extension libraries: the runner interface hands a library the
// three steps (a new empty sprite with its request record, the HTTP request's result routine and
// its cleanup), and the library starts the request itself with the HTTP entries.
#pragma once
#include <cstdint>

struct HttpRequest;

// Appends an empty sprite ("__newsprite<n>"), writes its index and returns the request record
// {sprite index, frames, x origin, y origin, flags} to pass as the request's user data. Flags:
// bit 0 removes the background colour, bit 1 smooths the edges.
void* Sprite_CreateAsyncTarget(int32_t* spriteIndex, int32_t xOrigin, int32_t yOrigin, int32_t frames, int32_t flags);
// The result of the request: the Image Loaded event's map {"filename", "id", "http_status",
// "status" (-1 nothing received, else 0)} in *asyncLoad; a 200 response that holds a PNG, GIF or
// JPEG image becomes the sprite's frames. Returns the event's subtype, 60.
int32_t Sprite_AddAsyncProcess(HttpRequest* request, void* record, int32_t* asyncLoad);
// Frees the record the request held.
void Sprite_AddAsyncCleanup(HttpRequest* request);
