#include "amz/xml.h"

#include <charconv>
#include <pugixml.hpp>
#include <sstream>

namespace hv::amz {

namespace {

// Parses a server document. pugixml does not read DTDs and never loads external entities; only
// the predefined and numeric character references are expanded.
bool Load(std::string_view body, pugi::xml_document* doc) {
  return doc->load_buffer(body.data(), body.size(), pugi::parse_default).status ==
             pugi::status_ok &&
         doc->document_element();
}

std::string Text(const pugi::xml_node& parent, const char* name) {
  return parent.child(name).text().get();
}

template <typename T>
T Number(const pugi::xml_node& parent, const char* name) {
  std::string_view s = parent.child(name).text().get();
  T value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return T{};
  return value;
}

bool Flag(const pugi::xml_node& parent, const char* name) {
  return std::string_view(parent.child(name).text().get()) == "true";
}

void FillError(const pugi::xml_node& root, Error* out) {
  out->Code = Text(root, "Code");
  out->Message = Text(root, "Message");
  out->BucketName = Text(root, "BucketName");
  out->RequestId = Text(root, "RequestId");
  out->HostId = Text(root, "HostId");
}

}  // namespace

void DecodeError(std::string_view body, Error* out) {
  pugi::xml_document doc;
  if (!Load(body, &doc)) return;
  FillError(doc.document_element(), out);
}

bool DecodeErrorDocument(std::string_view body, Error* out) {
  pugi::xml_document doc;
  if (!Load(body, &doc)) return false;
  if (std::string_view(doc.document_element().name()) != "Error") return false;
  FillError(doc.document_element(), out);
  return true;
}

void DecodeListResp(std::string_view body, ListResp* out) {
  pugi::xml_document doc;
  if (!Load(body, &doc)) return;
  pugi::xml_node root = doc.document_element();
  out->Name = Text(root, "Name");
  out->Prefix = Text(root, "Prefix");
  out->Delimiter = Text(root, "Delimiter");
  out->Marker = Text(root, "Marker");
  out->MaxKeys = Number<int>(root, "MaxKeys");
  out->IsTruncated = Flag(root, "IsTruncated");
  for (pugi::xml_node c : root.children("Contents")) {
    Key k;
    k.Name = Text(c, "Key");
    k.LastModified = Text(c, "LastModified");
    k.Size = Number<int64_t>(c, "Size");
    k.ETag = Text(c, "ETag");
    k.StorageClass = Text(c, "StorageClass");
    k.Owner.ID = Text(c.child("Owner"), "ID");
    k.Owner.DisplayName = Text(c.child("Owner"), "DisplayName");
    out->Contents.push_back(std::move(k));
  }
  for (pugi::xml_node p : root.children("CommonPrefixes")) {
    for (pugi::xml_node q : p.children("Prefix")) out->CommonPrefixes.push_back(q.text().get());
  }
}

void DecodeListMulti(std::string_view body, ListMultiResp* out) {
  pugi::xml_document doc;
  if (!Load(body, &doc)) return;
  pugi::xml_node root = doc.document_element();
  for (pugi::xml_node u : root.children("Upload")) {
    out->Uploads.push_back({Text(u, "Key"), Text(u, "UploadId")});
  }
  for (pugi::xml_node p : root.children("CommonPrefixes")) {
    for (pugi::xml_node q : p.children("Prefix")) out->CommonPrefixes.push_back(q.text().get());
  }
  out->NextKeyMarker = Text(root, "NextKeyMarker");
  out->NextUploadIdMarker = Text(root, "NextUploadIdMarker");
  out->IsTruncated = Flag(root, "IsTruncated");
}

void DecodeListParts(std::string_view body, ListPartsResp* out) {
  pugi::xml_document doc;
  if (!Load(body, &doc)) return;
  pugi::xml_node root = doc.document_element();
  for (pugi::xml_node p : root.children("Part")) {
    out->Parts.push_back(
        {Number<int>(p, "PartNumber"), Text(p, "ETag"), Number<int64_t>(p, "Size")});
  }
  out->NextPartNumberMarker = Text(root, "NextPartNumberMarker");
  out->IsTruncated = Flag(root, "IsTruncated");
}

std::string DecodeUploadId(std::string_view body) {
  pugi::xml_document doc;
  if (!Load(body, &doc)) return "";
  return Text(doc.document_element(), "UploadId");
}

namespace {

std::string Write(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

}  // namespace

std::string LocationConstraintXml(std::string_view region) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("CreateBucketConfiguration");
  root.append_child("LocationConstraint").text().set(std::string(region).c_str());
  return Write(doc);
}

std::string CompleteXml(const std::vector<Part>& parts) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("CompleteMultipartUpload");
  for (const Part& p : parts) {
    pugi::xml_node part = root.append_child("Part");
    part.append_child("PartNumber").text().set(p.N);
    part.append_child("ETag").text().set(p.ETag.c_str());
  }
  return Write(doc);
}

}  // namespace hv::amz
