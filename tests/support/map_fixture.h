// Reading map bytes made by the writers without files of their own: the bytes as a gzip stream (a
// stream that is not gzip reads as it is), and the sample masks in the data sprite archive.
#pragma once

#include <zlib.h>

#include <string>

class GzReader;

// A read stream over a copy of the bytes; the caller closes it. Null when the system refuses.
gzFile OpenBytesAsGz(const std::string& bytes);
// Runs a reader over the bytes: its result, or -1 when the stream could not be made; the reader's
// error text into error when given.
int ReadBytesWith(const std::string& bytes, int (*read)(GzReader&), std::string* error = nullptr);
// Opens gDataSpriteLod on an archive of SampleMaskEntries(). True when it opened.
bool OpenSampleMasks();
