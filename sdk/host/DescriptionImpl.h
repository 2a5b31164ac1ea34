#pragma once
// The description a plug-in fills in GetDDescription: its elements in the
// order added, each with its settings as given.
#include <cstdint>
#include <vector>

#include "cinema/Description.h"
#include "cinema/ElemId.h"
#include "headless/Host.h"

namespace headless {

class HostContext;

class DescriptionImpl final : public cinema::Description {
 public:
  // single: the one element asked for; null for every element.
  DescriptionImpl(HostContext& context, const cinema::ElemId* single);
  DescriptionImpl(const DescriptionImpl&) = delete;
  DescriptionImpl& operator=(const DescriptionImpl&) = delete;
  ~DescriptionImpl() = default;

  bool LoadBase(std::int32_t type) override;
  const cinema::ElemId* GetSingleElement() const override;
  bool GetDefaults(std::int32_t dataType, cinema::ParamSet& settings) const override;
  bool AddElement(const cinema::ParamSet& settings, const cinema::ElemId& id,
                  const cinema::ElemId& parent) override;

  std::vector<DescribedElement> TakeElements() { return std::move(elements_); }

 private:
  const DescribedElement* Find(std::int32_t id) const;
  bool Refuse(const cinema::ElemId& id, const char* why);

  HostContext& context_;
  bool hasSingle_ = false;
  cinema::ElemId single_;
  std::vector<DescribedElement> elements_;
};

}  // namespace headless
