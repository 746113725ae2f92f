#pragma once
// How many threads read the slices of an image stack at once.
//
// The preferences own the two settings: "MultiThreadImgRead=" switches the
// reader threads on, "ThreadNumImgRead=" is the wanted number. The core reads
// them through this small source so that it needs no window code; the
// preferences install themselves as the source at start-up. Without a source
// the stack is read by one thread, the preferences' default.
//
// The answer is at least 1 (a number below 1 from a settings file means one
// reader, never a division by zero) and at most the smaller of three readers
// and the processors of the machine. A wanted number above the processor
// count is lowered in the preferences themselves, so the settings file shows
// what is used.
class ImageReaderThreadSource {
public:
    virtual ~ImageReaderThreadSource() = default;
    virtual bool IsMultiThreadImgRead() const = 0;
    // The raw "ThreadNumImgRead=" value; it need not be in range.
    virtual long long GetThreadNumImgRead() const = 0;
    virtual void SetThreadNumImgRead(long long count) = 0;
};

constexpr int kMaxImageReaderThreads = 3;

// Installs the source (not owned); nullptr means one reader.
void SetImageReaderThreadSource(ImageReaderThreadSource* source);

// The number of reader threads for a machine with `processors` processors
// (below 1 counts as 1); lowers the preference as described above.
int ResolveImageReaderThreads(ImageReaderThreadSource* source, unsigned processors);

// The same for the installed source and this machine.
int GetImageReaderThreadCount();
