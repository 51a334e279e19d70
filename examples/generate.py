#!/usr/bin/env python3
"""Writes the example scenarios (couple.json, young-saver.json, maximal.json) in this folder.

The JSON files (the text form, version 2: fields named by their role) are what the build uses;
this script only records how their figures were worked out (loan and mortgage payments, credit-card
payoff, budget totals) so they can be regenerated. Fields left out take the values of a new
scenario; an account reference is the account's id (its position here) or null for none.
"""
import json
import math
import os
import struct

KINDS = ["asset", "equity", "investment savings", "retirement savings", "tax free savings"]
ACCELERATED = ["none", "at mortgage start", "at plan start"]
RMD_TEMPLATE = [27.4, 26.5, 25.6, 24.7, 23.8, 22.9, 22.0, 21.2, 20.3, 19.5, 18.7, 17.9, 17.1, 16.3,
                15.5, 14.8, 14.1, 13.4, 12.7, 12.0, 11.4, 10.8, 10.2, 9.6, 9.1, 8.6, 8.1, 7.6, 7.1, 6.7]


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def monthly_payment(principal, rate, years):
    r = rate * 0.01 / 12
    n = years * 12
    return round(principal * r / (1 - (1 + r) ** -n), 2)


def card_payoff(balance, rate, payment, purchases):
    """Months to pay off, and the interest paid: each month the purchases are added, a month's
    interest (the yearly rate / 12) is charged and the payment taken, the last one clearing what
    is left."""
    r = rate * 0.01 / 12
    months, interest = 0, 0.0
    while balance > 0 and months < 1200:
        balance += purchases
        i = balance * r
        interest += i
        balance = 0 if balance + i <= payment else balance + i - payment
        months += 1
    return months, round(interest, 2)


def account(name, kind, amount, rate, order=" ", group=0, penalty=False, random=None, **extra):
    """kind: index into KINDS; random: (minimum, maximum) yearly rate, %."""
    a = {"name": name, "accessOrder": order, "kind": KINDS[kind], "amount": amount, "ratePercent": rate,
         "group": group}
    if penalty:
        a["earlyWithdrawalPenalty"] = True
    if random is not None:
        a["randomMinPercent"], a["randomMaxPercent"] = random
    a.update(extra)
    return a


def deposit(desc, acct, start, end, amount, taxed=True, inflate=True, apply_rate=0.0, once=False):
    return {"kind": "deposit", "description": desc, "account": acct, "startAge": start,
            "endAge": start if once else end, "amount": amount, "taxed": taxed, "inflate": inflate,
            "applyRatePercent": apply_rate, "oneTime": once}


def withdrawal(desc, acct, start, end, amount, inflate=True, once=False, smart_min=None):
    """acct None: withdrawn by the accounts' access order."""
    e = {"kind": "withdrawal", "description": desc, "startAge": start, "endAge": start if once else end,
         "amount": amount, "inflate": inflate, "oneTime": once, "account": acct}
    if smart_min is not None:
        e["smart"] = True
        e["smartMinimum"] = smart_min
    return e


def transfer(desc, frm, to, start, end, amount, inflate=False, once=False, all_funds=False):
    return {"kind": "transfer", "description": desc, "from": frm, "to": to, "startAge": start,
            "endAge": start if once else end, "amount": amount, "inflate": inflate, "oneTime": once,
            "allFunds": all_funds}


def rate_change(desc, age, tax, inflation, acct=None, new_rate=0.0):
    return {"kind": "rate change", "description": desc, "startAge": age, "endAge": age, "taxPercent": tax,
            "inflationPercent": inflation, "account": acct,
            "accountRatePercent": new_rate if acct is not None else 0.0}


def loan(desc, start, amount, down, rate, years, to_acct, to_rate, pay_acct, sell_age=0):
    return {"kind": "loan", "description": desc, "startAge": start, "endAge": start + years,
            "amount": amount, "downPayment": down, "ratePercent": rate, "years": years,
            "monthlyPayment": monthly_payment(amount - down, rate, years), "saleAge": sell_age,
            "depositAccount": to_acct, "depositAccountRatePercent": to_rate, "paymentAccount": pay_acct}


def credit_card(company, start, balance, rate, payment, purchases, pay_acct):
    months, interest = card_payoff(balance, rate, payment, purchases)
    return {"kind": "credit card", "description": company, "startAge": start,
            "endAge": start + math.ceil(months / 12), "balance": balance, "ratePercent": rate,
            "monthlyPayment": payment, "monthlyCharges": purchases, "payoffMonths": months,
            "payoffYears": round(months / 12, 2), "totalInterest": interest, "paymentAccount": pay_acct}


def mortgage(desc, start, price, down, rate, years, appreciation, taxes, pay_acct, closing=0.0,
             selling=6.0, sell_age=0, keep_down=False, accelerated=0.0, accel_option=0,
             inflate_taxes=True):
    return {"kind": "mortgage", "description": desc, "startAge": start, "endAge": start + years,
            "price": price, "downPayment": down, "ratePercent": rate, "years": years,
            "monthlyPayment": monthly_payment(price - down, rate, years), "appreciationPercent": appreciation,
            "saleAge": sell_age, "propertyTax": taxes, "closingCosts": closing,
            "sellingExpensesPercent": selling, "inflatePropertyTax": inflate_taxes,
            "keepDownPayment": keep_down, "accelerated": ACCELERATED[accel_option],
            "acceleratedPayment": accelerated, "paymentAccount": pay_acct}


def rmd_event(table, start_age, description):
    return {"kind": "required distributions", "table": table, "startAge": start_age, "endAge": 120.0,
            "description": "%s -- RMD withdrawal option in effect using Table %d." % (description, table)}


def budget(name, start, end, items, acct=None, active=True):
    """items: (name, amount, monthly, inflation, track)"""
    out = []
    total = 0.0
    for name_, amount, monthly, inflation, track in items:
        yearly = f32(12 * f32(amount)) if monthly else f32(amount)
        total = f32(total + yearly)
        out.append({"name": name_, "amount": amount, "monthly": monthly, "yearly": yearly,
                    "inflationPercent": inflation, "track": track})
    return {"name": name, "startAge": start, "endAge": end, "items": out, "total": total, "active": active,
            "account": acct}


def budget_event(number, b):
    return {"kind": "budget withdrawal", "budget": number, "description": b["name"],
            "startAge": b["startAge"], "endAge": b["endAge"], "amount": b["total"], "account": b["account"]}


def scenario(**parts):
    out = {"format": "tallyvale-scenario", "version": 2}
    out.update(parts)
    return out


def couple():
    accounts = [
        account("Joint Brokerage", 2, 185000, 6.5, "2", group=0),
        account("Roth IRA (Pat)", 4, 92000, 6.0, "4", group=1, penalty=True),
        account("401(k) (Pat)", 3, 410000, 6.5, "5", group=1, penalty=True, rmdTable=1),
        account("IRA Rollover (Sam)", 3, 120000, 6.0, "3", group=1, penalty=True, rmdTable=1),
        account("Checking", 2, 15000, 0.5, "1", group=0),
        account("Rental Condo", 1, 140000, 3.0, " ", group=2),
        account("Vehicles", 0, 24000, -12.0, " ", group=2),
    ]
    living = budget("Retirement Living", 65, 95, [
        ("Groceries", 850, True, 3.0, True),
        ("Utilities", 420, True, 3.5, False),
        ("Home Insurance", 2400, False, 4.0, False),
        ("Health Insurance", 7200, False, 6.0, True),
        ("Auto and Gas", 380, True, 3.0, False),
        ("Travel", 9000, False, 3.0, True),
        ("Gifts and Charity", 3000, False, 0.0, False),
        ("Dining Out", 300, True, 3.0, True),
    ])
    events = [
        deposit("Salary (Pat)", 4, 60, 64, 68000),
        deposit("401(k) contributions", 2, 60, 64, 19500, taxed=False, inflate=False, apply_rate=2.0),
        deposit("Pension (Sam)", 4, 65, 95, 18000, inflate=False),
        deposit("Social Security (both)", 4, 67, 95, 38400),
        mortgage("Family home", 60, 420000, 290000, 4.25, 15, 3.0, 5200, 4, keep_down=True,
                 selling=6.0),
        withdrawal("Living expenses before retirement", 4, 60, 64, 46000),
        budget_event(1, living),
        withdrawal("New car", 0, 68, 68, 32000, inflate=False, once=True),
        transfer("Roth conversions", 3, 1, 62, 66, 20000),
        rate_change("Retirement: lower tax, safer 401(k)", 66, 18.0, 3.0, 2, 5.0),
        rmd_event(1, 73, "IRA"),
    ]
    return scenario(
        initial={"startAge": 60, "endAge": 95, "inflationPercent": 3.0, "taxPercent": 22.0,
                 "birthMonth": 4, "birthDay": 17},
        accounts=accounts,
        events=events,
        groups=[{"name": "Taxable", "randomMinPercent": -8.0, "randomMaxPercent": 18.0},
                {"name": "Retirement plans", "randomMinPercent": -6.0, "randomMaxPercent": 15.0},
                {"name": "Property", "randomMinPercent": -2.0, "randomMaxPercent": 6.0}],
        budgets=[living],
        rmd={"method": "proportional", "penaltyPercent": 50.0, "toAccount": 0,
             "tables": [{"description": "IRA", "startAge": 73, "divisors": RMD_TEMPLATE}]},
        titles=[{"text": "Pat and Sam Morgan - Retirement Plan", "use": True}],
    )


def young_saver():
    accounts = [
        account("Checking", 2, 3200, 0.1, "1"),
        account("High-Yield Savings", 2, 8500, 4.0, "2"),
        account("Roth IRA", 4, 6500, 7.0, "4", penalty=True, random=(-10.0, 22.0)),
        account("401(k)", 3, 14000, 7.0, "3", penalty=True, random=(-12.0, 24.0)),
        account("Car", 0, 0, -15.0),
    ]
    events = [
        deposit("Salary", 0, 25, 64, 52000, apply_rate=1.5),
        deposit("401(k) contributions", 3, 25, 64, 4200, taxed=False, inflate=True),
        deposit("Roth IRA contributions", 2, 25, 59, 6500, taxed=True, inflate=True),
        transfer("Emergency fund savings", 0, 1, 25, 40, 3000, inflate=True),
        withdrawal("Rent and living expenses", 0, 25, 64, 30000),
        withdrawal("Retirement spending", None, 65, 85, 42000),
        loan("Car loan", 26, 28000, 4000, 6.9, 5, 4, -15.0, 0, sell_age=36),
        credit_card("Visa Rewards", 25, 4200, 22.9, 250, 50, 0),
        rate_change("Tax bracket change", 45, 24.0, 2.5, 2, 6.0),
        withdrawal("Wedding", 1, 29, 29, 18000, inflate=False, once=True),
    ]
    return scenario(
        initial={"startAge": 25, "endAge": 85, "inflationPercent": 2.5, "taxPercent": 18.0},
        accounts=accounts,
        events=events,
    )


def maximal():
    kinds = [2, 4, 3, 1, 0]
    names = ["Brokerage", "Roth IRA", "401(k)", "Index Fund", "Rental", "Money Market", "HSA",
             "403(b)", "Dividend Fund", "Land"]
    accounts = []
    for i in range(50):
        kind = kinds[i % 5]
        amount = float(5000 + (i * 7919) % 240000)
        rate = round(1.0 + (i * 37 % 80) / 10.0, 1)
        # Accounts 45..49 take part in the asset allocation and are named by no event.
        a = account("%s %02d" % (names[i % 10], i + 1), kind, amount, rate,
                    str(i + 1) if kind != 0 else " ", group=i % 10, penalty=kind in (3, 4),
                    random=(-15.0, 25.0) if i % 7 == 0 else None,
                    penaltyAge=59.0 if kind == 3 else 55.0)
        if i >= 45:
            a["assetAllocation"] = True
        if kind == 3:
            a["rmdTable"] = 1 + i % 3
        accounts.append(a)
    alloc = set(range(45, 50))
    usable = [i for i in range(50) if i not in alloc]
    cash = [i for i in usable if kinds[i % 5] in (2, 4)]

    budgets = []
    for b in range(5):
        n = 30 if b == 0 else 4 + 3 * b
        items = [("Item %02d of budget %d" % (k + 1, b + 1))[:19] for k in range(n)]
        budgets.append(budget(["Household", "Travel", "Healthcare", "Education", "Hobbies"][b],
                              30 + 5 * b, 90 + 5 * b,
                              [(items[k], float(50 + 25 * k), k % 2 == 0, float(k % 5), k % 3 == 0)
                               for k in range(n)],
                              acct=None if b % 2 == 0 else cash[b]))

    events = []
    events += [rmd_event(t, 70 + t, "IRA %d" % t) for t in (1, 2, 3)]
    events.append({"kind": "asset allocation", "startAge": 60, "endAge": 120.0, "minimum": 12000,
                   "description": "Asset allocation withdrawal option in effect."})
    events.append({"kind": "old budget withdrawal", "startAge": 40, "endAge": 50, "amount": 6000,
                   "description": "Old household budget"})
    events += [budget_event(b + 1, budgets[b]) for b in range(5)]
    for k in range(10):
        events.append(rate_change("Rate change %d" % (k + 1), 25 + 9 * k, 15.0 + k, 2.0 + k * 0.25,
                                  usable[k * 4], 3.0 + k * 0.5))
    for k in range(5):
        events.append(credit_card(["Visa", "MasterCard", "Discover", "Amex", "Store Card"][k],
                                  20 + 4 * k, 1500.0 + 900 * k, 18.9 + k, 150.0 + 40 * k,
                                  25.0 * k, cash[k]))
    for k in range(6):
        price = 180000.0 + 60000 * k
        events.append(mortgage("Property %d" % (k + 1), 28 + 12 * k, price, round(price * 0.2), 3.5 + 0.5 * k,
                               [15, 30, 20, 30, 15, 10][k], 2.5, 2500.0 + 400 * k, cash[k + 5],
                               closing=3000.0 + 500 * k, sell_age=[0, 70, 0, 95, 0, 0][k],
                               keep_down=k == 3, accelerated=[0, 200, 0, 150, 0, 0][k],
                               accel_option=[0, 1, 0, 2, 0, 0][k]))
    for k in range(8):
        events.append(loan("Loan %d" % (k + 1), 22 + 7 * k, 12000.0 + 5000 * k, 1000.0 * k, 5.5 + 0.5 * k,
                           [3, 4, 5, 5, 6, 7, 10, 2][k], usable[(k * 5) % len(usable)],
                           accounts[usable[(k * 5) % len(usable)]]["ratePercent"],
                           None if k == 7 else cash[k], sell_age=[0, 35, 0, 0, 50, 0, 0, 0][k]))
    for k in range(30):
        events.append(deposit("Income %d" % (k + 1), usable[(k * 3) % len(usable)], 20 + k, 40 + 2 * k,
                              1000.0 + 750 * k, taxed=k % 2 == 0, inflate=k % 3 == 0,
                              apply_rate=float(k % 5 - 2), once=k % 10 == 9))
    for k in range(20):
        frm, to = usable[(k * 7) % len(usable)], usable[(k * 11 + 3) % len(usable)]
        events.append(transfer("Transfer %d" % (k + 1), frm, to, 25 + 3 * k, 45 + 3 * k, 500.0 + 300 * k,
                               inflate=k % 2 == 1, once=k % 6 == 5, all_funds=k == 19))
    remaining = 120 - len(events)
    for k in range(remaining):
        acct = None if k % 4 == 0 else usable[(k * 13) % len(usable)]
        events.append(withdrawal("Withdrawal %d" % (k + 1), acct, 30 + (k * 3) % 80,
                                 min(119, 40 + (k * 3) % 80), 800.0 + 400 * k, inflate=k % 2 == 0,
                                 once=k % 9 == 8, smart_min=min(2000.0, 600.0 + 400 * k) if k % 5 == 1 else None))
    assert len(events) == 120

    groups = [("Stocks", -20.0, 30.0), ("Bonds", -5.0, 10.0), ("Cash", 0.0, 5.0), ("Real estate", -10.0, 15.0),
              ("International", -25.0, 35.0), ("Small cap", -30.0, 40.0), ("Commodities", -35.0, 45.0),
              ("Annuities", 2.0, 5.0), ("Alternatives", -15.0, 25.0), ("Other", -5.0, 10.0)]
    tables = [RMD_TEMPLATE, [round(v + 1.0, 1) for v in RMD_TEMPLATE], [round(v - 0.5, 1) for v in RMD_TEMPLATE]]
    return scenario(
        initial={"startAge": 20, "endAge": 119, "inflationPercent": 3.0, "taxPercent": 20.0,
                 "useBirthday": True, "birthMonth": 12, "birthDay": 31},
        accounts=accounts,
        events=events,
        groups=[{"name": n, "randomMinPercent": lo, "randomMaxPercent": hi} for n, lo, hi in groups],
        budgets=budgets,
        rmd={"method": "equal", "penaltyPercent": 50.0, "toAccount": cash[0],
             "tables": [{"description": "IRA %d" % (t + 1), "startAge": 71 + t, "divisors": tables[t]}
                        for t in range(3)]},
        assetAllocation={"method": "proportional", "minimum": 12000, "startAge": 60},
        titles=[{"text": "Maximal Scenario", "use": True}, {"text": "Every account and event", "use": False},
                {"text": "Stress test", "use": True}],
        settings={"reportColumns": 1},
    )

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, plan in (("couple", couple()), ("young-saver", young_saver()), ("maximal", maximal())):
        with open(os.path.join(here, name + ".json"), "w") as f:
            json.dump(plan, f, indent=1)
            f.write("\n")
