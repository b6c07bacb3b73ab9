#pragma once
// The one way the program and its tools write a file whole (crosswords, the
// generator's NET, publications, printed pages), and the one check of a path
// an output is about to take.
//
// A regular file is never written in place: the bytes go to a new file
// created exclusively beside it (in the folder of the file a link points to),
// are forced to the disk, and the new file is renamed over the old one, whose
// mode it takes; then the folder is synced. A kill or a full disk leaves the
// old file or the new one, and a link planted at the temporary name is never
// followed. A device or a FIFO is written directly. Temporaries that a killed
// run left for the same target are removed by the next write to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The program's own file formats, as an output may find one at its path.
enum class OwnFormat : uint8_t {
    NONE,         // no file, or one of none of these formats
    DICTIONARY,   // a word file ("Words"), a text file (.DSC) or a journal (.JNL)
    CROSSWORD,    // "Crswrd"
    GRID_LIBRARY, // a library ("+++" and a grid header after it) or a generated NET
};

// The folder of a path ("." when it names none) and its last part.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);

// What the existing file at path holds. Devices, FIFOs and folders are NONE.
OwnFormat own_format_of(const std::string& path);
// "a dictionary file", "a crossword file", "a grid library".
const char* own_format_name(OwnFormat f);

// Why path must not take an output of the format `writing` (NONE for text,
// pictures and the like); empty when it may. Refused: a folder; a file of
// one of the program's own formats other than `writing`; a file that is one
// of `keep` (the same file under any name, a name also found as typed names
// are). A name that does not exist yet but differs only in case from a file
// is judged by that file, since the program would take it for that file.
std::string output_path_problem(const std::string& path, OwnFormat writing,
                                const std::vector<std::string>& keep = {});

enum class OutputWrite : uint8_t { OK, CREATE_FAILED, WRITE_FAILED };

// A link at the path: the file it names is written (a name the user gave),
// or the link itself is replaced (a fixed name anyone could plant one at).
enum class OutputLinks : uint8_t { FOLLOW, REPLACE };

// An output written as a stream, put in place by commit().
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the temporary (or the device) cannot be opened.
    bool open(const std::string& path, OutputLinks links = OutputLinks::FOLLOW);
    bool write(const void* data, size_t n);
    // Syncs, renames into place and syncs the folder; false on any failure,
    // with the old file left as it was.
    bool commit();
    // Drops what was written; the old file stays.
    void abandon();
    // errno of the first failure.
    int error() const { return error_; }

  private:
    bool fail();
    int fd_ = -1;
    bool direct_ = false;
    bool ok_ = true;
    int error_ = 0;
    std::string final_, temp_;
};

// The whole of an output at once; errno holds the cause after a failure.
OutputWrite write_output_file(const std::string& path, const void* data, size_t n,
                              OutputLinks links = OutputLinks::FOLLOW);

// The file a path finally names, following symbolic links (a link to a name
// that does not exist yet gives that name).
std::string final_path(const std::string& path);
