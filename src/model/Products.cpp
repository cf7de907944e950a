#include "model/Products.h"

namespace mixchart {

std::vector<SpurProduct> spurProducts(ProductSet set, float minOrder, float maxOrder, SpurSide side) {
    std::vector<SpurProduct> products;
    forEachProduct(set, minOrder, maxOrder, side, [&](SpurProduct product) { products.push_back(product); });
    return products;
}

}  // namespace mixchart
