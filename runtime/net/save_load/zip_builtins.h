// The zip builtins of the file family: zip_unzip extracts an archive into the save area at
// once; zip_unzip_async loads it, extracts it on a job worker and writes the files through
// asynchronous saves; zip_create, zip_add_file and zip_save build a new archive from files
// loaded asynchronously, on a job worker, and save it asynchronously. Both asynchronous builtins
// end with one Save-Load event (Other 72) whose async_load map holds "id" (the id the builtin
// returned) and "status" (0 success, -1 failure).
//
// A zip (the value zip_create returns) is a collected object of kind 28; it stays alive from
// zip_save until its event. The file work is the save area's: archives are read from the save
// area or the bundle, everything extracted lands inside the target folder of the save area (see
// runtime/files/zip/unzip.h for the checks on every entry). Builtins run on the main thread;
// the workers only build and take apart archives in memory they own.
#pragma once
#include <cstdint>

// Registers zip_unzip, zip_unzip_async, zip_create, zip_add_file and zip_save at the end of the
// file family.
void Zip_RegisterBuiltins();
