/*
 * Builds the table of the nine public regions with their service endpoints and signers, and hands
 * out references into it. Regions() fills a function-local static map on its first call, and the
 * named accessors look entries up by name with at(). Every entry comes from MakeRegion's default
 * endpoint pattern. Only cn-north-1 (its own domain, a version 4 signer and its own IAM endpoint)
 * and us-east-1 (global S3 and SimpleDB hosts, no location constraint) are changed afterwards.
 */
#include "amz/aws.h"

#include "amz/sign.h"

namespace hv::amz {

namespace {

// A region whose services live at "<service>.<name>.<domain>" (S3 at "s3.<name>.<domain>").
Region MakeRegion(std::string name, bool s3_constraint, Signer sign,
                  std::string domain = "amazonaws.com") {
  Region r;
  r.Name = name;
  r.EC2Endpoint = "https://ec2." + name + "." + domain;
  r.S3Endpoint = "https://s3." + name + "." + domain;
  r.S3BucketEndpoint = "";
  r.S3LocationConstraint = s3_constraint;
  // Lower-casing of bucket names is tied to the location-constraint flag, so us-east-1 is the only
  // region built here with both off.
  r.S3LowercaseBucket = s3_constraint;
  r.SDBEndpoint = "https://sdb." + name + "." + domain;
  r.SNSEndpoint = "https://sns." + name + "." + domain;
  r.SQSEndpoint = "https://sqs." + name + "." + domain;
  // The same global IAM endpoint for every region; cn-north-1 overrides it after construction.
  r.IAMEndpoint = "https://iam.amazonaws.com";
  r.Sign = std::move(sign);
  return r;
}

std::map<std::string, Region> BuildRegions() {
  std::map<std::string, Region> all;
  // emplace keeps the first region if a name were added twice.
  auto add = [&](Region r) { all.emplace(r.Name, std::move(r)); };
  add(MakeRegion("ap-northeast-1", true, SignV2));
  add(MakeRegion("ap-southeast-1", true, SignV2));
  add(MakeRegion("ap-southeast-2", true, SignV2));
  Region cn = MakeRegion("cn-north-1", true, SignV4Factory("cn-north-1"), "amazonaws.com.cn");
  cn.IAMEndpoint = "https://iam.cn-north-1.amazonaws.com.cn";
  add(std::move(cn));
  add(MakeRegion("eu-west-1", true, SignV2));
  add(MakeRegion("sa-east-1", true, SignV2));
  Region us_east = MakeRegion("us-east-1", false, SignV2);
  us_east.S3Endpoint = "https://s3.amazonaws.com";
  us_east.SDBEndpoint = "https://sdb.amazonaws.com";
  add(std::move(us_east));
  add(MakeRegion("us-west-1", true, SignV2));
  add(MakeRegion("us-west-2", true, SignV2));
  return all;
}

}  // namespace

const std::map<std::string, Region>& Regions() {
  // Built once, on first use; initialising a function-local static is thread-safe in C++11, so
  // concurrent first calls still build one table.
  static const std::map<std::string, Region> all = BuildRegions();
  return all;
}

// at() throws std::out_of_range for a missing name, but every name used here is added in
// BuildRegions.
const Region& APNortheast() { return Regions().at("ap-northeast-1"); }
const Region& APSoutheast() { return Regions().at("ap-southeast-1"); }
const Region& APSoutheast2() { return Regions().at("ap-southeast-2"); }
const Region& CNNorth() { return Regions().at("cn-north-1"); }
const Region& EUWest() { return Regions().at("eu-west-1"); }
const Region& SAEast() { return Regions().at("sa-east-1"); }
const Region& USEast() { return Regions().at("us-east-1"); }
const Region& USWest() { return Regions().at("us-west-1"); }
const Region& USWest2() { return Regions().at("us-west-2"); }

}  // namespace hv::amz
