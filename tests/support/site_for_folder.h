/*
 * Builds a small tree of files and links before each test and supplies what is needed to question
 * a site over it. MovieSetup describes that tree to the site, Get and Command make requests that
 * agree with its port, and CarriedOut then Body turn an answer into the bytes to compare.
 * CarriedOut comes first where an answer holds a command, since Body looks only at the response it
 * is given.
 */
#pragma once

// A movie's folder on disk and a site for it, for the tests of what the
// browser program answers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/scratch_folder.h"
#include "web/site/site.h"

namespace scores::web {

namespace fs = std::filesystem;

inline constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";
// Get and Command spell this port out in their host and origin texts, so all three change
// together.
inline constexpr std::uint16_t kPort = 8080;

class SiteForFolder : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path movie = root_ / "movie";
    fs::create_directories(movie / "sub");
    fs::create_directories(root_ / "ruffle");
    Write(movie / "game.swf", "FWS\x05 the movie");
    Write(movie / "sub" / "level.txt", "&level=2&");
    Write(root_ / "outside.txt", "&secret=outside&");
    Write(root_ / "ruffle" / "ruffle.js", "// ruffle");
    fs::create_symlink(root_ / "outside.txt", movie / "link-out");
    // A relative target is resolved from the link's own folder, so this one stays inside movie,
    // while link-out leads to a file beside it.
    fs::create_symlink("sub/level.txt", movie / "link-in");
  }

  SiteSetup MovieSetup() const {
    return SiteSetup{
        .secret = kSecret,
        .port = kPort,
        .movie_folder = platform::Folder::Confined((root_ / "movie").string(), platform::Folder::NameCase::kAsWindows),
        .ruffle = std::make_shared<const platform::Folder>(platform::Folder::Confined((root_ / "ruffle").string())),
        .movie_name = "game.swf",
        .movie_carried = std::nullopt,
        .coding = MovieCoding::kUtf8,
        .kept_folder = std::nullopt,
        .folder_path = (root_ / "movie").string(),
        .saves_of = std::nullopt,
        .projector = std::nullopt,
        .owned_by_others = {}};
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a test
  // asks for it.
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static Request Get(std::string path) {
    Request request;
    request.method = "GET";
    request.path = std::move(path);
    request.host = "127.0.0.1:8080";
    return request;
  }
  static Request Command(std::string body) {
    Request request = Get(std::string("/") + kSecret + "/.scores-web/exec");
    request.method = "POST";
    request.origin = "http://127.0.0.1:8080";
    request.fetch_site = "same-origin";
    request.body = std::move(body);
    return request;
  }

  // The answer once its command, where it holds one, is carried out.
  static Response CarriedOut(Response response) { return response.command ? response.command() : response; }

  // The body, read from the file where the answer serves one.
  static std::string Body(const Response& response) {
    if (!response.file) return response.body;
    // Without a stated length the body runs to the end of the file: size 100 at offset 40 gives 60
    // bytes.
    std::string body(response.file_length.value_or(response.file->Size() - response.file_offset), '\0');
    EXPECT_EQ(response.file->ReadAt(response.file_offset, body.data(), body.size()), body.size());
    return body;
  }
  static std::string HeaderOf(const Response& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
      if (key == name) return value;
    }
    // A missing header and one with an empty value look the same to the caller.
    return "";
  }

  // Must stay declared before root_, which is initialized from its path.
  ScratchFolder scratch_{"scores-site"};
  fs::path root_ = scratch_.path();
};

}  // namespace scores::web
