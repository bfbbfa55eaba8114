// Feature files through GDAL/OGR: the formats by extension as ogr2ogr takes them, or any
// vector driver by name.
#pragma once

#include "platform/featurefile.h"

namespace kirvo {

class GdalFeatureFiles : public FeatureFiles {
 public:
  GdalFeatureFiles();
  FeatureFormat formatForPath(const std::string& path) const override;
  FeatureFormat formatNamed(const std::string& name) const override;
  // The layers are written into a hidden directory beside the output and moved into place
  // when the output closes, so a failure leaves no partial file.
  std::unique_ptr<FeatureFile> create(const FeatureFormat& format,
                                      const std::vector<std::string>& paths,
                                      const std::vector<LayerDef>& layers, bool replace,
                                      std::string& error) const override;
};

}  // namespace kirvo
