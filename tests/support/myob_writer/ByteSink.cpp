/*
 * Implements the byte sinks the writer writes through. The base class turns runs of zeros and 16-
 * and 32-bit integers into little-endian bytes and funnels them through the virtual Put.
 * MemorySink appends to a byte vector owned by the caller. FileSink writes to a file opened in
 * binary mode behind a 1 MiB stdio buffer; it needs an explicit Close to report whether the
 * buffered tail was written.
 */
#include "ByteSink.h"

#include <stdexcept>

namespace myobw {

void ByteSink::PutZeros(std::size_t count) {
    // A shared 256-byte zero table lets long runs go out in chunks; for example, 600 zeros are
    // written as 256, 256 and 88.
    static const std::uint8_t kZeros[256] = {};
    while (count > 0) {
        std::size_t chunk = std::min(count, sizeof kZeros);
        Put(kZeros, chunk);
        count -= chunk;
    }
}

void ByteSink::PutU16(std::uint16_t value) {
    // The low byte comes first, so 0x1234 is written as 34 12.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value),
                                   static_cast<std::uint8_t>(value >> 8)};
    Put(bytes, 2);
}

void ByteSink::PutU32(std::uint32_t value) {
    // Same little-endian order over four bytes: 0x11223344 is written as 44 33 22 11.
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Put(bytes, 4);
}

void MemorySink::Put(const std::uint8_t* data, std::size_t count) {
    out_.insert(out_.end(), data, data + count);
}

FileSink::FileSink(const std::filesystem::path& path)
    : file_(std::fopen(path.c_str(), "wb")), buffer_(new char[1 << 20]) {
    if (!file_)
        throw std::runtime_error("cannot create " + path.string());
    // setvbuf has to run before the first write on the stream to take effect.
    std::setvbuf(file_, buffer_.get(), _IOFBF, 1 << 20);
}

FileSink::~FileSink() {
    if (file_)
        std::fclose(file_);
}

void FileSink::Put(const std::uint8_t* data, std::size_t count) {
    // A short write throws at once rather than leaving a file with a gap.
    if (std::fwrite(data, 1, count, file_) != count)
        throw std::runtime_error("cannot write the MYOB test file");
}

void FileSink::Close() {
    std::FILE* file = file_;
    // file_ is cleared before fclose, so the destructor never closes the stream a second time,
    // even when fclose reports failure and this throws.
    file_ = nullptr;
    if (std::fclose(file) != 0)
        throw std::runtime_error("cannot write the MYOB test file");
}

} // namespace myobw
