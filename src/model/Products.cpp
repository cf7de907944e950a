#include "model/Products.h"

namespace mixchart {

std::vector<SpurProduct> spurProducts(ProductSet set, float minOrder, float maxOrder) {
    std::vector<SpurProduct> products;
    forEachProduct(set, minOrder, maxOrder, [&](SpurProduct product) { products.push_back(product); });
    return products;
}

}  // namespace mixchart
