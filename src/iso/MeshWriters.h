#pragma once
// The section writers of the isosurface mesh files: each formats one section
// (vertices, normals or faces) of a POV-Ray mesh2 or a Wavefront OBJ text
// into a buffer of its own, on a thread of its own, so that the three
// sections of a mesh are formatted at the same time and joined once.
//
// A writer reads per-block lists (one list per block entry, in block order)
// and appends every item of every list, in order, to its buffer; the caller
// may have put a section header into the buffer before Start. The buffer
// grows with what is written, so no size is guessed per item. Numbers are
// written as the C library writes them in the "C" locale ("%.Nf", "%d"),
// whatever locale the user runs under.
//
// mesh2 items ("<x,y,z>,") go three to a line: a tab before the 1st, 4th,
// 7th ... item of the section and a newline after the 3rd, 6th ... item, so a
// last line with fewer items has no newline of its own. OBJ items are lines.
//
// Start runs the thread; Wait joins it and answers false when the buffer
// could not grow (out of memory), in which case the buffer is left empty.
// The lists must not change until Wait returned. When no thread can be
// created the program ends ("Can't create thread").
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using FloatBlockLists = std::vector<std::vector<float>>;
using IndexBlockLists = std::vector<std::vector<std::int32_t>>;

// The thread and the growing buffer every section writer has.
class ThreadMeshSectionWriter_cls {
public:
    ThreadMeshSectionWriter_cls() = default;
    ThreadMeshSectionWriter_cls(const ThreadMeshSectionWriter_cls&) = delete;
    ThreadMeshSectionWriter_cls& operator=(const ThreadMeshSectionWriter_cls&) = delete;
    virtual ~ThreadMeshSectionWriter_cls();

    bool Wait();

protected:
    void Launch(std::string& buffer);
    virtual void Entry() = 0;

    // Bytes the thread makes room for before it writes: a good guess spares
    // the copies of growing (the buffer still grows past it).
    std::size_t expectedBytes = 0;

    // Room for `bytes` more at the write position; Commit moves the position
    // to `end`.
    char* Reserve(std::size_t bytes)
    {
        if (buffer_->size() - used_ < bytes) Grow(bytes);
        return buffer_->data() + used_;
    }
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_->data()); }

    // Writes every item of every block list in order: write(p, ...) stores
    // one item at p, which has room for `itemBytes`, and answers its end.
    // Vectors come as three coordinates with the offset added, faces as
    // three indices with the block's base added.
    template <class Write>
    void WriteVectors(const FloatBlockLists& lists, double offset, std::size_t itemBytes, Write write)
    {
        // No offset leaves a coordinate as it is, so -0 still prints as "-0.000".
        const auto shifted = [offset](float value) { return offset == 0.0 ? double{value} : value + offset; };
        for (const std::vector<float>& list : lists)
            for (std::size_t i = 0; i + 2 < list.size(); i += 3)
                Commit(write(Reserve(itemBytes), shifted(list[i]), shifted(list[i + 1]), shifted(list[i + 2])));
    }
    template <class Write>
    void WriteFaces(const IndexBlockLists& lists, const std::vector<std::int64_t>& bases, std::size_t itemBytes,
                    Write write)
    {
        for (std::size_t b = 0; b < lists.size(); ++b)
            for (std::size_t i = 0; i + 2 < lists[b].size(); i += 3)
                Commit(write(Reserve(itemBytes), bases[b] + lists[b][i], bases[b] + lists[b][i + 1],
                             bases[b] + lists[b][i + 2]));
    }

private:
    void Grow(std::size_t bytes);
    void Run();

    std::string* buffer_ = nullptr;
    std::size_t used_ = 0;
    std::thread thread_;
    bool failed_ = false;
};

class ThreadIsoWriterBase_cls : public ThreadMeshSectionWriter_cls {
protected:
    char* BeginItem(char* p)
    {
        if (itemCount % itemsPerLine == 0) *p++ = '\t';
        return p;
    }
    char* EndItem(char* p)
    {
        if (++itemCount % itemsPerLine == 0) *p++ = '\n';
        return p;
    }

    std::int64_t itemCount = 0;
    int itemsPerLine = 3;
};

// "<x,y,z>," with `decimals` decimals, offset added to every coordinate.
class ThreadIsoWriterVectors3_cls : public ThreadIsoWriterBase_cls {
public:
    void Start(std::string& buffer, const FloatBlockLists& lists, int decimals, double offset);

private:
    void Entry() override;

    const FloatBlockLists* lists_ = nullptr;
    int decimals_ = 6;
    double offset_ = 0.0;
};

// What a face writer takes, on either base: the index lists and the index of
// each block's first vertex in the file.
template <class Base> class FaceSectionWriter : public Base {
public:
    void Start(std::string& buffer, const IndexBlockLists& lists, const std::vector<std::int64_t>& bases)
    {
        lists_ = &lists;
        bases_ = &bases;
        this->Launch(buffer);
    }

protected:
    const IndexBlockLists* lists_ = nullptr;
    const std::vector<std::int64_t>* bases_ = nullptr;
};

// "<a,b,c>," with the block's base added to each index.
class ThreadIsoWriterFaces_cls : public FaceSectionWriter<ThreadIsoWriterBase_cls> {
private:
    void Entry() override;
};

class ThreadWavefrontWriterBase_cls : public ThreadMeshSectionWriter_cls {};

// "<prefix> x y z\n" with `decimals` decimals, offset added to every coordinate.
class ThreadWavefrontWriterVector3_cls : public ThreadWavefrontWriterBase_cls {
public:
    void Start(std::string& buffer, const FloatBlockLists& lists, int decimals, const std::string& prefix,
               double offset);

private:
    void Entry() override;

    const FloatBlockLists* lists_ = nullptr;
    int decimals_ = 6;
    std::string prefix_;
    double offset_ = 0.0;
};

// "f a b c\n" with the block's base added to each index.
class ThreadWavefrontWriterFaces_cls : public FaceSectionWriter<ThreadWavefrontWriterBase_cls> {
private:
    void Entry() override;
};

// The sections of a loaded mesh's mesh2 block: items laid out as above with
// `itemsPerLine` to a line, and after the last item a tab when its line is
// partial and the closing "\t}\n". An empty source writes nothing.
class ThreadWriterBase_cls : public ThreadIsoWriterBase_cls {
protected:
    void Close()
    {
        if (itemCount == 0) return;
        char* p = Reserve(4);
        if (itemCount % itemsPerLine != 0) *p++ = '\t';
        *p++ = '\t';
        *p++ = '}';
        *p++ = '\n';
        Commit(p);
    }
};

// "<x,y,z>," (dimension 3) or "<u,v>," (dimension 2) from flat floats.
template <int Dimension> class ThreadWriterVectors_cls : public ThreadWriterBase_cls {
public:
    void Start(std::string& buffer, const std::vector<float>& source, int decimals, int perLine)
    {
        source_ = &source;
        decimals_ = decimals;
        itemsPerLine = perLine;
        // Numbers of one digit before the point; longer ones grow the buffer.
        expectedBytes = source.size() / Dimension * (Dimension * (decimals + 4) + 3);
        Launch(buffer);
    }

private:
    void Entry() override;

    const std::vector<float>* source_ = nullptr;
    int decimals_ = 6;
};
using ThreadWriterVectors3_cls = ThreadWriterVectors_cls<3>;
using ThreadWriterVectors2_cls = ThreadWriterVectors_cls<2>;

// The faces of a face list fanned into triangles "<a,b,c>," of `corners`;
// with two or more materials each carries its material, "<a,b,c>,m,". A
// material index outside the list counts as 0, so POV-Ray never reads a
// texture the list does not have.
class ThreadWriterFaces_cls : public ThreadWriterBase_cls {
public:
    void Start(std::string& buffer, const std::vector<std::int32_t>& faceList, const std::vector<std::int32_t>& corners,
               std::int32_t materialCount, int perLine)
    {
        faceList_ = &faceList;
        corners_ = &corners;
        materialCount_ = materialCount;
        itemsPerLine = perLine;
        // About a triangle per corner in a closed mesh, of six-digit indices.
        expectedBytes = corners.size() * (materialCount >= 2 ? 26 : 24);
        Launch(buffer);
    }

private:
    void Entry() override;

    const std::vector<std::int32_t>* faceList_ = nullptr;
    const std::vector<std::int32_t>* corners_ = nullptr;
    std::int32_t materialCount_ = 1;
};
