// libzip's functions the archive reader calls, loaded on first use (see LazyLibrary.h).
#include <zip.h>

#include "LazyLibrary.h"

namespace {
// Forwards the archive reader's calls to libzip from definitions bearing the names zip.h declares,
// so the library opens at the first of them. The object is private to this file and separate from
// the libtiff one, so a failure to load either leaves the other usable.
LazyLibrary library(KORVANE_LIBZIP_SONAME);
}  // namespace

zip_t* zip_open(const char* path, int flags, int* error) {
    return KORVANE_LAZY(library, zip_open)(path, flags, error);
}
void zip_discard(zip_t* archive) {
    KORVANE_LAZY(library, zip_discard)(archive);
}
void zip_error_init_with_code(zip_error_t* error, int code) {
    KORVANE_LAZY(library, zip_error_init_with_code)(error, code);
}
// Ends what zip_error_init or zip_error_init_with_code began; text from zip_error_strerror belongs
// to the error, so it must be used or copied before this call.
void zip_error_fini(zip_error_t* error) {
    KORVANE_LAZY(library, zip_error_fini)(error);
}
const char* zip_error_strerror(zip_error_t* error) {
    return KORVANE_LAZY(library, zip_error_strerror)(error);
}
const char* zip_strerror(zip_t* archive) {
    return KORVANE_LAZY(library, zip_strerror)(archive);
}
zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags) {
    return KORVANE_LAZY(library, zip_get_num_entries)(archive, flags);
}
const char* zip_get_name(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    return KORVANE_LAZY(library, zip_get_name)(archive, index, flags);
}
void zip_stat_init(zip_stat_t* status) {
    KORVANE_LAZY(library, zip_stat_init)(status);
}
int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* status) {
    return KORVANE_LAZY(library, zip_stat_index)(archive, index, flags, status);
}
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    return KORVANE_LAZY(library, zip_fopen_index)(archive, index, flags);
}
// The count is unsigned but the result is signed: -1 reports a failure and 0 the end of the entry.
zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t count) {
    return KORVANE_LAZY(library, zip_fread)(file, buffer, count);
}
int zip_fclose(zip_file_t* file) {
    return KORVANE_LAZY(library, zip_fclose)(file);
}
const char* zip_file_strerror(zip_file_t* file) {
    return KORVANE_LAZY(library, zip_file_strerror)(file);
}
void zip_error_init(zip_error_t* error) {
    KORVANE_LAZY(library, zip_error_init)(error);
}
// With freeBytes 0 the library reads the caller's memory in place, so the bytes must outlive the
// source and an archive opened from it.
zip_source_t* zip_source_buffer_create(const void* bytes, zip_uint64_t size, int freeBytes,
                                       zip_error_t* error) {
    return KORVANE_LAZY(library, zip_source_buffer_create)(bytes, size, freeBytes, error);
}
// On success the archive owns the source; on a null result the caller still does and must release
// it with zip_source_free.
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) {
    return KORVANE_LAZY(library, zip_open_from_source)(source, flags, error);
}
void zip_source_free(zip_source_t* source) {
    KORVANE_LAZY(library, zip_source_free)(source);
}
