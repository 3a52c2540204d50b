#pragma once

// XML documents of the S3 client other than the error and listing answers (internal).

#include <string>
#include <string_view>
#include <vector>

#include "amz/multi.h"

namespace hv::amz {

struct UploadEntry {
  std::string Key;
  std::string UploadId;
};

struct ListMultiResp {
  std::vector<UploadEntry> Uploads;
  std::vector<std::string> CommonPrefixes;
  std::string NextKeyMarker;
  std::string NextUploadIdMarker;
  bool IsTruncated = false;
};

struct ListPartsResp {
  std::vector<Part> Parts;
  std::string NextPartNumberMarker;
  bool IsTruncated = false;
};

void DecodeListMulti(std::string_view body, ListMultiResp* out);
void DecodeListParts(std::string_view body, ListPartsResp* out);
// The UploadId of an InitiateMultipartUploadResult; empty when there is none.
std::string DecodeUploadId(std::string_view body);
// Whether the document's root element is <Error>, and then its fields.
bool DecodeErrorDocument(std::string_view body, Error* out);

std::string LocationConstraintXml(std::string_view region);
// REQUIRES: parts sorted by number.
std::string CompleteXml(const std::vector<Part>& parts);

}  // namespace hv::amz
