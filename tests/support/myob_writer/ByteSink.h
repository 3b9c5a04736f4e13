#pragma once
// Where the writer's bytes go: a buffer in memory or a file on disk, written
// front to back once.

#include "MyobWriter.h"

#include <cstdio>
#include <memory>

namespace myobw {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void Put(const std::uint8_t* data, std::size_t count) = 0;

    void Put(const Bytes& bytes) { Put(bytes.data(), bytes.size()); }
    void PutZeros(std::size_t count);
    void PutU8(std::uint8_t value) { Put(&value, 1); }
    void PutU16(std::uint16_t value);
    void PutU32(std::uint32_t value);
    void PutText(const std::string& bytes) {
        Put(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
};

class MemorySink : public ByteSink {
  public:
    explicit MemorySink(Bytes& out) : out_(out) {}
    void Put(const std::uint8_t* data, std::size_t count) override;
    using ByteSink::Put;

  private:
    Bytes& out_;
};

class FileSink : public ByteSink {
  public:
    explicit FileSink(const std::filesystem::path& path); // throws when it cannot be created
    ~FileSink() override;
    void Put(const std::uint8_t* data, std::size_t count) override;
    using ByteSink::Put;
    void Close(); // throws when the last bytes cannot be written

  private:
    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
};

} // namespace myobw
